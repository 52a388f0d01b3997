#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

using Texts = std::vector<std::string>;

// The variables found, in the order first found.
std::string variables_of(const Texts& fragments, const std::set<std::string>& user_types = {}) {
  const Json variables =
      protocol::to_json(PlsqlParser::extract_oracle_variables(fragments, user_types));
  Texts names;
  for (const auto& [name, style] : variables.items()) {
    names.push_back(style == "PLSQL" ? name : name + "?");
  }
  return text::join(names, " ");
}

struct VariablesCase {
  Texts fragments;
  const char* variables;
};

TEST(PlsqlDeclaredVariables, ReadOnlyDeclarationSectionsAndRoutineHeaders) {
  const VariablesCase cases[] = {
      {{}, ""},
      {{"", "  "}, ""},
      {{"DECLARE v_count NUMBER;", "v_name VARCHAR2(50);", "BEGIN SELECT 1 INTO v_count FROM t;",
        "END;"},
       "v_count v_name"},
      // BEGIN and END close the section as whole words only; DECLARE reopens it.
      {{"DECLARE a NUMBER;", "END_DATE DATE;", "BEGIN NULL;", "b DATE;", "DECLARE c DATE;"},
       "a end_date c"},
      {{"DECLARE a NUMBER;", "END;", "b DATE;"}, "a"},
      // A header is scanned itself (IN DATE: "in" is reserved) and opens the routine's
      // declarations up to its BEGIN.
      {{"CREATE OR REPLACE PROCEDURE p (a NUMBER, b IN DATE) IS v_x NUMBER;", "v_y DATE;",
        "BEGIN x := 1;", "v_z DATE;"},
       "a v_x v_y"},
      {{"CREATE FUNCTION f RETURN NUMBER IS v DATE;"}, "v"},
      // A header that runs straight into its body opens no declarations.
      {{"CREATE PROCEDURE p AS BEGIN NULL;", "v_after DATE;"}, ""},
      {{"SELECT EXTRACT(YEAR FROM DATE '2020-01-01') FROM DUAL;", "CREATE TABLE t (c NUMBER);"},
       ""},
      {{"DECLARE V_Total NUMBER;", "v number;", "v_total DATE;", "c ref  cursor;"}, "v_total v c"},
      // A constant is named before CONSTANT; the NOCOPY hint is no name.
      {{"CREATE PROCEDURE p (a IN OUT NOCOPY NUMBER) IS c_rate CONSTANT NUMBER := 2;"}, "c_rate"},
      // Whole type names only.
      {{"DECLARE a INTEGERS;", "b CHARACTER;", "c TIMESTAMP(6);"}, "c"},
      // A quoted name is filed without its quotes; a record type's fields are no variables.
      {{"CREATE PROCEDURE p IS TYPE pair_t IS RECORD (x NUMBER, y DATE);", "\"Va\" NUMBER;",
        "\"R\" t%ROWTYPE;"},
       "va r"},
  };
  for (const VariablesCase& c : cases) {
    EXPECT_EQ(variables_of(c.fragments), c.variables) << text::join(c.fragments, " | ");
  }
}

TEST(PlsqlDeclaredVariables, ReadTheScriptsOwnTypes) {
  const Texts fragments{"DECLARE l_list t_emp_tab;", "l_n NUMBER;", "in t_emp_tab;"};
  EXPECT_EQ(variables_of(fragments, {"t_emp_tab"}), "l_list l_n");
  EXPECT_EQ(variables_of(fragments), "l_n");
}

TEST(PlsqlDeclaredVariables, KeywordPrefixIsAWholeWord) {
  const std::pair<const char*, bool> begin_cases[] = {
      {"BEGIN", true},      {"BEGIN;", true},  {"BEGIN NULL;", true}, {"BEGIN_X", false},
      {"BEGINNING", false}, {"BEGINÉ", false}, {"XBEGIN", false},
  };
  for (const auto& [upper, expected] : begin_cases) {
    EXPECT_EQ(PlsqlParser::starts_with_kw(upper, "BEGIN"), expected) << upper;
  }
  EXPECT_TRUE(PlsqlParser::starts_with_kw("END IF", "END"));
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
