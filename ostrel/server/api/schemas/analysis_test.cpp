/*
 * Checks the analysis records through their public from_json and to_json: defaults, key order, the
 * two spellings of the schema field, and which fields a refusal names. Refusals are compared
 * through failed_fields, which takes the failing call as a lambda and yields the dotted paths of
 * the fields at fault. Matching with ElementsAre makes both the set and the order of those paths
 * part of what is tested.
 */
#include "ostrel/server/api/schemas/analysis.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"
#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::schemas {
namespace {

using lineage::test_support::failed_fields;
using ::testing::ElementsAre;

// Returns the keys in iteration order, so that a test can assert the order itself and not just the
// contents.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST(AnalyzeRequest, SqlAloneTakesTheDefaults) {
  // Empty text satisfies the required `sql`, and the key the record does not know is ignored
  // rather than refused.
  auto request = AnalyzeRequest::from_json({{"sql", ""}, {"unknown", 1}});
  EXPECT_EQ(request.sql, "");
  EXPECT_EQ(request.to_json(), Json::parse(R"({"sql": "", "dialect": "auto", "project": "default",
                                                "table_schemas": null})"));
}

TEST(AnalyzeRequest, EmptyTableSchemasStayDistinctFromNull) {
  auto request = AnalyzeRequest::from_json({{"sql", "x"}, {"table_schemas", Json::object()}});
  ASSERT_TRUE(request.table_schemas.has_value());
  EXPECT_TRUE(request.table_schemas->empty());
  EXPECT_EQ(request.to_json()["table_schemas"], Json::object());
}

TEST(AnalyzeRequest, TableSchemasKeepTheBodysOrder) {
  // The names are in reverse alphabetical order: a container that sorted its keys would put
  // a.items first and fail here.
  auto request = AnalyzeRequest::from_json(Json::parse(
      R"({"sql": "x", "table_schemas": {"z.orders": {}, "a.items": {"columns": [{"name": "id"}]}}})"));
  ASSERT_EQ(request.table_schemas->size(), 2u);
  EXPECT_EQ((*request.table_schemas)[0].first, "z.orders");
  EXPECT_EQ((*request.table_schemas)[1].second.columns.at(0).name, "id");
  EXPECT_THAT(keys_of(request.to_json()["table_schemas"]), ElementsAre("z.orders", "a.items"));
}

TEST(TableSchemaInput, SchemaIsReadFromEitherKeyAndSchemaWins) {
  struct Case {
    Json body;
    std::string schema_name;
  };
  // The third body carries both keys with different values, which is what shows the precedence;
  // the last one shows that neither is required.
  for (const Case& c : std::vector<Case>{
           {{{"schema", "sales"}}, "sales"},
           {{{"schema_name", "sales"}}, "sales"},
           {{{"schema", "a"}, {"schema_name", "b"}}, "a"},
           {Json::object(), ""},
       }) {
    auto schema = TableSchemaInput::from_json(c.body);
    EXPECT_EQ(schema.schema_name, c.schema_name) << c.body.dump();
    EXPECT_TRUE(schema.columns.empty());
    EXPECT_EQ(schema.object_type, "TABLE");
  }
}

TEST(TableSchemaInput, ColumnWithoutNameIsRefused) {
  EXPECT_THAT(failed_fields([] {
                TableSchemaInput::from_json({{"columns", Json::array({{{"data_type", "INT"}}})}});
              }),
              ElementsAre("columns.0.name"));
}

TEST(ListingReplies, RequireTheirFields) {
  EXPECT_THAT(failed_fields([] { DialectsResponse::from_json(Json::object()); }),
              ElementsAre("dialects"));
  EXPECT_THAT(failed_fields([] {
                ProjectAnalysesResponse::from_json({{"project", "p"}});
              }),
              ElementsAre("analyses"));
  EXPECT_THAT(failed_fields([] {
                // One call must report both failures: edge_count is present but 1.0 is not an
                // integer, and warning_count is absent. node_count, given as 1, passes.
                AnalysisSummaryOut::from_json({{"id", "a"},
                                               {"project_id", "p"},
                                               {"dialect", "d"},
                                               {"sql_preview", "s"},
                                               {"created_at", "t"},
                                               {"node_count", 1},
                                               {"edge_count", 1.0}});
              }),
              ElementsAre("edge_count", "warning_count"));
  auto query = LineageQueryResponse::from_json(
      {{"fqn", "t.a"}, {"direction", "upstream"}, {"nodes", Json::array()}});
  EXPECT_EQ(to_json_text(query), R"({"fqn":"t.a","direction":"upstream","nodes":[]})");
}

}  // namespace
}  // namespace ostrel::server::api::schemas
