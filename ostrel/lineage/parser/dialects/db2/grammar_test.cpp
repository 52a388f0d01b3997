/*
 * Checks the DB2 grammar by comparing dumps of parsed trees, either with a literal dump or with
 * the generic dialect's tree for equivalent SQL. Collected diagnostics show whether the parser
 * accepted all the tokens, which the tree alone does not reveal. The fixture registers the dialect
 * before each test, so the tests can run alone or in any order.
 */
#include "ostrel/lineage/parser/dialects/db2/grammar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

class DB2Test : public ::testing::Test {
 protected:
  void SetUp() override { register_db2_dialect(); }
};

TEST_F(DB2Test, ValueIsCoalesce) {
  EXPECT_EQ(parse_dump("SELECT VALUE(a.x, b.y, 0) FROM a JOIN b ON a.id = b.id", "db2"),
            parse_dump("SELECT COALESCE(a.x, b.y, 0) FROM a JOIN b ON a.id = b.id", ""));
  // Lower case and a single argument take the same path as the longer call.
  EXPECT_EQ(parse_dump("SELECT value(a.x)", "db2"),
            "Select(expressions=[Coalesce(this=Column(this=Identifier(this=\"x\"), "
            "table=Identifier(this=\"a\")))])");
}

TEST_F(DB2Test, DB2FunctionsAreAnonymousCallsOfTheirUpperCaseName) {
  EXPECT_EQ(
      parse_dump("SELECT raise_error('70001', 'bad') FROM t", "db2"),
      "Select(expressions=[Anonymous(this=\"RAISE_ERROR\", expressions=[Literal(this=\"70001\", "
      "is_string=true), Literal(this=\"bad\", is_string=true)])], "
      "from_=From(this=Table(this=Identifier(this=\"t\"))))");
  // Mixed case is normalised to the table's name, and a call without arguments dumps no
  // expressions.
  EXPECT_EQ(parse_dump("SELECT GENERATE_UNIQUE(), Identity_Val_Local() FROM t", "db2"),
            "Select(expressions=[Anonymous(this=\"GENERATE_UNIQUE\"), "
            "Anonymous(this=\"IDENTITY_VAL_LOCAL\")], "
            "from_=From(this=Table(this=Identifier(this=\"t\"))))");
  // sqlkit's own XMLELEMENT rule comes before the function table.
  EXPECT_EQ(parse_dump("SELECT XMLELEMENT(NAME \"e\", x) FROM t", "db2"),
            "Select(expressions=[XMLElement(this=Identifier(this=\"e\", quoted=true), "
            "expressions=[Column(this=Identifier(this=\"x\"))])], "
            "from_=From(this=Table(this=Identifier(this=\"t\"))))");
}

TEST_F(DB2Test, TrailingIsolationClauseLeavesNoTrace) {
  const std::string plain = parse_dump("SELECT a FROM t", "");
  for (const char* sql :
       {"SELECT a FROM t WITH UR", "SELECT a FROM t WITH CS", "SELECT a FROM t WITH RS",
        "SELECT a FROM t WITH RR", "SELECT a FROM t WITH NC", "select a from t with ur"}) {
    // Declared inside the loop so that one statement's messages cannot count against the next.
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "db2", &diagnostics), plain) << sql;
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
  // Writing the tree back as DB2 confirms that the clause is not stored anywhere the generator
  // would print it.
  EXPECT_EQ(sqlkit::transpile("SELECT a FROM t WITH UR", "db2", "db2"),
            std::vector<std::string>{"SELECT a FROM t"});
  // Each query level drops its own clause.
  EXPECT_EQ(parse_dump("SELECT a FROM (SELECT b FROM u WITH CS) AS s WITH RR", "db2"),
            parse_dump("SELECT a FROM (SELECT b FROM u) AS s", ""));
}

TEST_F(DB2Test, OtherWithTokensAreLeftToTheParser) {
  // Only WITH and the isolation word are consumed; what follows is an unexpected token.
  for (const char* sql :
       {"SELECT a FROM t WITH XY", "SELECT a FROM t WITH RS USE AND KEEP UPDATE LOCKS",
        "SELECT a FROM t WITH"}) {
    std::vector<std::string> diagnostics;
    // The tree still equals the plain query's, so only the diagnostics tell these inputs from
    // accepted ones.
    EXPECT_EQ(parse_dump(sql, "db2", &diagnostics), parse_dump("SELECT a FROM t", "")) << sql;
    // ASSERT rather than EXPECT, because front() on an empty vector is undefined.
    ASSERT_FALSE(diagnostics.empty()) << sql;
    EXPECT_NE(diagnostics.front().find("Invalid expression / Unexpected token"), std::string::npos)
        << diagnostics.front();
  }
  std::vector<std::string> diagnostics;
  parse_dump("SELECT a FROM t WITH RS USE AND KEEP UPDATE LOCKS", "db2", &diagnostics);
  // Column 27 is the last character of USE: WITH ends at 20 and RS at 23. The error therefore
  // falls on the first token after the isolation word, which proves that WITH RS was consumed.
  EXPECT_NE(diagnostics.front().find("Col: 27"), std::string::npos) << diagnostics.front();
}

TEST_F(DB2Test, RegistrationIsIdempotent) {
  const sqlkit::Dialect& first = sqlkit::Dialect::get_or_raise("db2");
  // SetUp has already registered the dialect, so this is a repeated call.
  register_db2_dialect();
  // Addresses are compared, so an equal but newly created dialect would fail.
  EXPECT_EQ(&sqlkit::Dialect::get_or_raise("db2"), &first);
  // Applied to a reference to a polymorphic class, typeid gives the dynamic type.
  EXPECT_EQ(typeid(first), typeid(DB2));
  EXPECT_EQ(first.name(), "db2");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
