#include "ostrel/lineage/parser/dialects/oracle/operand_forms.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::lineage::parser::oracle_text {
namespace {

struct OperandCase {
  const char* statement;
  const char* expected;
};

TEST(OracleOperandForms, SubstitutionVariablesAndModReadAsTheGrammarReadsThem) {
  const std::vector<OperandCase> cases = {
      // A value is a bind placeholder, a name where one is expected stays a name.
      {"SELECT a FROM t WHERE b = &x AND c = &&y.", "SELECT a FROM t WHERE b = :x AND c = :y"},
      {"SELECT a FROM &&owner..t JOIN &u ON 1 = 1", "SELECT a FROM owner.t JOIN u ON 1 = 1"},
      {"INSERT INTO &tab (a) VALUES (&v)", "INSERT INTO tab (a) VALUES (:v)"},
      // Literals and comments keep their ampersands; & before a blank is no variable.
      {"SELECT '&x' FROM t -- &y\n", "SELECT '&x' FROM t -- &y\n"},
      {"SELECT a & b FROM t", "SELECT a & b FROM t"},
      // MOD between operands is the remainder; a column or alias named mod stays a name.
      {"v := (a + 1) MOD 2", "v := (a + 1) % 2"},
      {"SELECT mod, a mod FROM t", "SELECT mod, a mod FROM t"},
      {"SELECT MOD(a, 2) FROM t", "SELECT MOD(a, 2) FROM t"},
  };
  for (const OperandCase& c : cases) {
    EXPECT_EQ(with_readable_operands(c.statement), c.expected) << c.statement;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::oracle_text
