// Whole scripts through the registry: each statement carries the facts of where it was read, and
// a statement of the same text elsewhere in the script carries none of them.
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser {
namespace {

struct FactsCase {
  const char* dialect;
  std::string sql;
  // Per statement: "<kind> <routine> <branch condition>/<branch result>", blank parts empty.
  std::vector<std::string> facts;
};

std::string shown(const sqlkit::Expr& statement, const protocol::StatementFacts& facts) {
  std::string out = std::string(statement.key()) + " " + facts.routine + " ";
  if (facts.conditional) out += "?";
  if (facts.branch) out += facts.branch->condition + "/" + facts.branch->branch_result.value_or("");
  return out;
}

class StatementFactsScript : public testing::TestWithParam<FactsCase> {};

TEST_P(StatementFactsScript, FactsGoWithTheStatementTheyWereReadFrom) {
  const FactsCase& c = GetParam();
  NormalizedAST ast = get_default_registry()->parse(c.sql, c.dialect);
  std::vector<std::string> facts;
  for (std::size_t i = 0; i < ast.statements.size(); ++i) {
    facts.push_back(shown(*ast.statements[i], ast.facts_of(i)));
  }
  EXPECT_EQ(facts, c.facts) << c.sql;
}

const FactsCase kScripts[] = {
    // A MySQL routine's statements are in its tree: none follow the script.
    {"mysql",
     "CREATE PROCEDURE p() BEGIN\n  IF x > 1 THEN UPDATE t SET a = 1; ELSE DELETE FROM t; END IF;\n"
     "  INSERT INTO u VALUES (1);\nEND;\nUPDATE t SET a = 1;",
     {"create  ", "update  "}},
    // The body's statements stand where the routine stood (a dialect whose grammar reads no
    // body into a tree).
    {"kingbase",
     "CREATE FUNCTION f() RETURNS void AS $$\nBEGIN\n  IF x > 1 THEN\n    UPDATE t SET a = 1;\n"
     "  END IF;\n  DELETE FROM t;\nEND;\n$$ LANGUAGE plpgsql;\nUPDATE t SET a = 1;",
     {"create  ", "update f ?x > 1/TRUE", "delete f ", "update  "}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, StatementFactsScript, testing::ValuesIn(kScripts));

}  // namespace
}  // namespace ostrel::lineage::parser
