// A literal's node is named by the default dialect's SQL of the literal; the resolver writes
// the plain ones without the generator, and must name them as the generator would.
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/select_harness_test.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

class PlainStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return ""; }
  CaseFolding case_folding() const override { return CaseFolding::LOWER; }
};

// `literal` is SQL source, pasted as it stands into a SELECT and read in `dialect`; the C++
// escapes are already resolved by then.
struct LiteralCase {
  const char* dialect;
  const char* literal;
};

class LiteralNodeTest : public ::testing::TestWithParam<LiteralCase> {};

// Runs the statement through the resolver, parses the same SQL a second time, and compares the
// literal node with what the generator writes for the parsed literal.
TEST_P(LiteralNodeTest, IsNamedByTheGeneratedSqlOfTheLiteral) {
  const LiteralCase& c = GetParam();
  const PlainStrategy strategy;
  const std::string sql = std::string("SELECT ") + c.literal + " AS v";
  testing::SelectHarness harness(strategy, c.dialect);
  harness.run(sql);

  sqlkit::ParseResult parsed = sqlkit::parse(sql, c.dialect);
  const sqlkit::Expr* literal = parsed.statements.at(0)->find(sqlkit::exp::Literal);
  ASSERT_NE(literal, nullptr);
  // `sql()` gets no dialect, even for a literal read as mysql or postgres, because nodes are named
  // in the default dialect.
  const std::string expected = "__constants__." + literal->sql();
  int found = 0;
  for (const LineageNode& node : harness.lineage.nodes) {
    if (node.type != NodeType::LITERAL) continue;
    EXPECT_EQ(node.fqn, expected);
    EXPECT_EQ(node.id, expected);
    EXPECT_EQ(node.name, literal->sql());
    ++found;
  }
  // The count keeps the loop from passing with nothing compared, and also catches a literal that
  // was given two nodes.
  EXPECT_EQ(found, 1);
}

// The cases cover both ways of naming. `42` and `'plain'` can be written directly, while
// `'it''s'`, `' padded '` and the commented ones must go to the generator. The inner tab, line
// break and backslashes check that the direct way copies them as the generator does.
INSTANTIATE_TEST_SUITE_P(
    Literals, LiteralNodeTest,
    ::testing::Values(LiteralCase{"", "42"}, LiteralCase{"", "-7.25"}, LiteralCase{"", "1e10"},
                      LiteralCase{"", "'plain'"}, LiteralCase{"", "'it''s'"},
                      LiteralCase{"", "' padded '"}, LiteralCase{"", "'tab\there'"},
                      LiteralCase{"", "'line\nbreak'"}, LiteralCase{"", "'back\\slash'"},
                      LiteralCase{"", "/* note */ 'commented'"}, LiteralCase{"", "'x' /* after */"},
                      LiteralCase{"mysql", "'esc\\'aped'"}, LiteralCase{"mysql", "'back\\\\slash'"},
                      LiteralCase{"mysql", "\"double\""}, LiteralCase{"postgres", "'back\\slash'"},
                      LiteralCase{"", "'caf\u00e9'"}));

}  // namespace
}  // namespace ostrel::lineage::resolver
