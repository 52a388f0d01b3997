/*
 * Checks the 422 body from end to end: a real request record refuses a JSON body, and the error it
 * throws is turned into the reply. The cases cover a single missing field, several failures at
 * different depths, input values that must not leak, and a body that is not an object.
 */
#include "ostrel/server/api/schemas/validation_detail.hpp"

#include <gtest/gtest.h>

#include "ostrel/server/api/schemas/analysis.hpp"
#include "ostrel/server/api/schemas/data_sources.hpp"

namespace ostrel::server::api::schemas {
namespace {

// Gives the reply for a body that Record must refuse. Other exception types are not caught and
// fail the test by themselves.
template <class Record>
Json detail_of(const Json& body) {
  try {
    Record::from_json(body);
  } catch (const ValidationError& error) {
    return validation_detail(error);
  }
  // ADD_FAILURE marks the test failed but does not leave the function, so a value must still be
  // returned. The null makes the callers' comparisons fail as well.
  ADD_FAILURE() << "the body was accepted";
  return nullptr;
}

TEST(ValidationDetail, BodyWithoutSqlNamesSql) {
  EXPECT_EQ(detail_of<AnalyzeRequest>({{"dialect", "mysql"}}),
            Json::parse(R"({"detail": [{"type": "missing", "loc": ["body", "sql"],
                                        "msg": "Field required"}]})"));
}

TEST(ValidationDetail, ListsEveryFailureWithKeysAndIndicesAsSteps) {
  // The table key holds dots; it must stay one step of the location.
  Json body = Json::parse(R"({"dialect": 5, "table_schemas": {"mydb.public.orders":
                              {"columns": [{"name": "id"}, {"data_type": 1}]}}})");
  // Four failures are expected: sql is missing, dialect is a number, and the column at index 1
  // lacks its name and has a number as data_type. The column at index 0 gives only a name and
  // passes.
  Json detail = detail_of<AnalyzeRequest>(body)["detail"];
  ASSERT_EQ(detail.size(), 4u);
  // sql comes first although the body does not mention it.
  EXPECT_EQ(detail[0]["loc"], Json::parse(R"(["body", "sql"])"));
  EXPECT_EQ(detail[1]["loc"], Json::parse(R"(["body", "dialect"])"));
  EXPECT_EQ(detail[1]["type"], "string_type");
  EXPECT_EQ(
      detail[2]["loc"],
      Json::parse(R"(["body", "table_schemas", "mydb.public.orders", "columns", 1, "name"])"));
  EXPECT_EQ(detail[2]["type"], "missing");
  EXPECT_EQ(detail[3]["loc"], Json::parse(R"(["body", "table_schemas", "mydb.public.orders",
                                                "columns", 1, "data_type"])"));
}

TEST(ValidationDetail, NeverEchoesTheInput) {
  // Both marked values sit in fields that fail, one for its text and one for being an array, since
  // a refused value is the one most likely to end up in a message.
  Json body = {{"name", "warehouse"},
               {"type", "s3cret-type"},
               {"database", "dw"},
               {"password", Json::array({"hunter2-secret"})}};
  Json detail = detail_of<DataSourceCreate>(body);
  // Proves that both fields were refused; otherwise the searches below could pass without testing
  // anything.
  ASSERT_EQ(detail["detail"].size(), 2u);
  std::string text = detail.dump();
  EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
  EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
  for (const Json& entry : detail["detail"]) {
    EXPECT_EQ(entry.size(), 3u) << entry.dump();  // type, loc, msg and nothing else
  }
}

TEST(ValidationDetail, BodyThatIsNoObjectFailsAtTheBody) {
  Json detail = detail_of<AnalyzeRequest>(Json::array({"SELECT 1"}))["detail"];
  ASSERT_EQ(detail.size(), 1u);
  // No field is to blame, so the location holds the single step "body".
  EXPECT_EQ(detail[0]["loc"], Json::array({"body"}));
  EXPECT_EQ(detail[0]["type"], "model_type");
}

}  // namespace
}  // namespace ostrel::server::api::schemas
