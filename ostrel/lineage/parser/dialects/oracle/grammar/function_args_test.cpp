#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

// The dump of `SELECT <call> FROM t` for a call with the given dump.
std::string select_of(const std::string& call) {
  return "Select(expressions=[" + call + "], from_=From(this=Table(this=Identifier(this=\"t\"))))";
}

class CustomOracleFunctionArgsTest : public ::testing::Test {
 protected:
  void SetUp() override { register_oracle_dialect(); }
};

TEST_F(CustomOracleFunctionArgsTest, ColumnArgumentsAreKeptAndTailsSkipped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"JSON_VALUE(doc, '$.a.b' RETURNING NUMBER NULL ON ERROR)",
       R"(Anonymous(this="JSON_VALUE", expressions=[Column(this=Identifier(this="doc")), Literal(this="$.a.b", is_string=true)]))"},
      {"json_query(doc, '$' RETURNING VARCHAR2(100) WITH WRAPPER)",
       R"(Anonymous(this="JSON_QUERY", expressions=[Column(this=Identifier(this="doc")), Literal(this="$", is_string=true)]))"},
      {"VALIDATE_CONVERSION(amount AS NUMBER, '999D99')",
       R"(Anonymous(this="VALIDATE_CONVERSION", expressions=[Column(this=Identifier(this="amount"))]))"},
      {"PREDICTION(churn_model COST MODEL USING *)",
       R"(Anonymous(this="PREDICTION", expressions=[Column(this=Identifier(this="churn_model")), Star()]))"},
      {"PREDICTION(m USING a, b TEXT)",
       R"(Anonymous(this="PREDICTION", expressions=[Column(this=Identifier(this="m")), Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))]))"},
      {"TO_DATE(raw_val DEFAULT NULL ON CONVERSION ERROR, 'YYYY-MM-DD')",
       R"(StrToDate(this=Column(this=Identifier(this="raw_val")), format=Literal(this="%Y-%m-%d", is_string=true)))"},
      {"TO_DATE(s DEFAULT (SYSDATE) ON CONVERSION ERROR, 'YYYY')",
       R"(StrToDate(this=Column(this=Identifier(this="s")), format=Literal(this="%Y", is_string=true)))"},
      {"TO_TIMESTAMP(x DEFAULT NULL ON CONVERSION ERROR)",
       R"(Anonymous(this="TO_TIMESTAMP", expressions=[Column(this=Identifier(this="x"))]))"},
      // A default value of ten tokens is still found.
      {"TO_DATE(a DEFAULT - 1 + 1 + 1 + 1 + 1 ON CONVERSION ERROR)",
       R"(StrToDate(this=Column(this=Identifier(this="a"))))"},
  };
  for (const auto& [call, expected] : cases) {
    std::vector<std::string> diagnostics;
    const std::string sql = "SELECT " + call + " FROM t";
    EXPECT_EQ(parse_dump(sql, "customoracle", &diagnostics), select_of(expected)) << sql;
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
}

TEST_F(CustomOracleFunctionArgsTest, TailSkipStopsAtTheCallsOwnParenthesis) {
  // The nested parenthesis of VARCHAR2(20) does not close the call: the alias and the next
  // select item stay the query's.
  EXPECT_EQ(
      parse_dump("SELECT JSON_VALUE(doc, '$.a' RETURNING VARCHAR2(20)) AS v, b FROM t",
                 "customoracle"),
      R"(Select(expressions=[Alias(this=Anonymous(this="JSON_VALUE", expressions=[Column(this=Identifier(this="doc")), Literal(this="$.a", is_string=true)]), alias=Identifier(this="v")), Column(this=Identifier(this="b"))], from_=From(this=Table(this=Identifier(this="t")))))");
}

TEST_F(CustomOracleFunctionArgsTest, DefaultWithoutConversionErrorIsLeftToTheCaller) {
  for (const char* sql : {"SELECT TO_DATE(a DEFAULT b, c) FROM t",
                          // eleven tokens of default value: ON lies beyond the look-ahead
                          "SELECT TO_DATE(a DEFAULT 1 + 1 + 1 + 1 + 1 + 1 ON CONVERSION ERROR)",
                          "SELECT F(a DEFAULT"}) {
    std::vector<std::string> diagnostics;
    parse_dump(sql, "customoracle", &diagnostics);
    EXPECT_FALSE(diagnostics.empty()) << sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
