/*
 * Parses Oracle queries with a MODEL clause through parse_dump and compares the whole tree text,
 * so both a stray node and a missing measure show up. One test covers the clause itself: it has to
 * leave no trace apart from the new measures, which turn up as extra columns in the select list of
 * the FROM subquery. The other covers MODEL used as a plain table alias, with sqlkit's own
 * "oracle" dialect as the yardstick. Both rest on the fixture, which registers "customoracle"
 * before the name is looked up.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

class CustomOracleModelClauseTest : public ::testing::Test {
 protected:
  // Runs before each test; the repeated call does nothing, as registration goes through
  // std::call_once.
  void SetUp() override { register_oracle_dialect(); }
};

TEST_F(CustomOracleModelClauseTest, ClauseIsConsumedAndNewMeasuresJoinTheSubquery) {
  // A measure joins the subquery only if it has a name the select list lacks, compared without
  // case: in the third case "0 NUM" is dropped because num is there, while cnt and total are
  // added. A bare measure (s, m) adds nothing, and a FROM that is a plain table stays as it is.
  // With nested subqueries the measure goes to the one directly before MODEL, so x lands beside
  // the innermost star. A MEASURES list that never closes adds nothing and raises no diagnostic.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT country, year, s, num_of_iterations FROM (SELECT country, year, sales s FROM "
       "sales_view) MODEL DIMENSION BY (country, year) MEASURES (s, 0 num_of_iterations) RULES "
       "ITERATE (3) (s['x', 2000] = 1) ORDER BY country",
       R"(Select(expressions=[Column(this=Identifier(this="country")), Column(this=Identifier(this="year")), Column(this=Identifier(this="s")), Column(this=Identifier(this="num_of_iterations"))], from_=From(this=Subquery(this=Select(expressions=[Column(this=Identifier(this="country")), Column(this=Identifier(this="year")), Alias(this=Column(this=Identifier(this="sales")), alias=Identifier(this="s")), Alias(this=Literal(this="0"), alias=Identifier(this="num_of_iterations"))], from_=From(this=Table(this=Identifier(this="sales_view")))))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="country")))])))"},
      {"SELECT * FROM t MODEL PARTITION BY (a) DIMENSION BY (b) MEASURES (m) RULES (m[1] = 0)",
       R"(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t")))))"},
      {"SELECT * FROM (SELECT a, num FROM t) MODEL DIMENSION BY (a) MEASURES (0 NUM, 0 AS cnt, v "
       "total) RULES AUTOMATIC ORDER (cnt[1] = 0) ORDER BY a",
       R"(Select(expressions=[Star()], from_=From(this=Subquery(this=Select(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="num")), Alias(this=Literal(this="0"), alias=Identifier(this="cnt")), Alias(this=Column(this=Identifier(this="v")), alias=Identifier(this="total"))], from_=From(this=Table(this=Identifier(this="t")))))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="a")))])))"},
      {"SELECT * FROM (SELECT * FROM (SELECT * FROM t) MODEL DIMENSION BY (a) MEASURES (0 x) RULES "
       "(x[1] = 1)) q",
       R"(Select(expressions=[Star()], from_=From(this=Subquery(this=Select(expressions=[Star()], from_=From(this=Subquery(this=Select(expressions=[Star(), Alias(this=Literal(this="0"), alias=Identifier(this="x"))], from_=From(this=Table(this=Identifier(this="t"))))))), alias=TableAlias(this=Identifier(this="q"))))))"},
      {"SELECT * FROM (SELECT * FROM t) MODEL DIMENSION BY (a) MEASURES (0 x",
       R"(Select(expressions=[Star()], from_=From(this=Subquery(this=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))))))))"},
      {"SELECT a FROM (SELECT a FROM t) MODEL RETURN UPDATED ROWS DIMENSION BY (a) MEASURES (0 b) "
       "RULES (b[1] = 1) UNION SELECT a FROM u",
       R"(Union(this=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Subquery(this=Select(expressions=[Column(this=Identifier(this="a")), Alias(this=Literal(this="0"), alias=Identifier(this="b"))], from_=From(this=Table(this=Identifier(this="t"))))))), expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="u")))), distinct=true))"},
  };
  for (const auto& [sql, expected] : cases) {
    // Fresh for each query, so a diagnostic is reported against the query that caused it.
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "customoracle", &diagnostics), expected) << sql;
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
}

TEST_F(CustomOracleModelClauseTest, ModelAsATableAlias) {
  // Neither the end of the text nor a WHERE after the word makes it a clause, so both dialects
  // must give the same tree.
  for (const char* sql : {"SELECT * FROM t model", "SELECT * FROM t model WHERE x = 1"}) {
    EXPECT_EQ(parse_dump(sql, "customoracle"), parse_dump(sql, "oracle")) << sql;
  }
  // Equality alone would also hold if both dialects lost the alias; this check pins that it is
  // kept.
  EXPECT_NE(parse_dump("SELECT * FROM t model", "customoracle").find("alias=TableAlias"),
            std::string::npos);
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
