#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

// The list's parameters as "name:direction:type;".
std::string params_of(std::string_view list) {
  const std::vector<sqlkit::Token> tokens = sqlkit::tokenize(list, "oracle");
  std::string out;
  for (const PlsqlParameter& p : PlsqlParser::parse_oracle_params(tokens)) {
    out += p.name + ":" + p.direction + ":" + p.data_type + ";";
  }
  return out;
}

TEST(PlsqlParameters, ReadNameDirectionAndTypeAndSkipDefaults) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"p_id NUMBER", "p_id:IN:NUMBER;"},
      {"p_name IN VARCHAR2, p_count out NUMBER", "p_name:IN:VARCHAR2;p_count:OUT:NUMBER;"},
      {"p_flag INOUT BOOLEAN", "p_flag:INOUT:BOOLEAN;"},
      // Two-word directions and the NOCOPY hint.
      {"a IN OUT NUMBER, b in out nocopy DATE, c OUT NOCOPY CLOB",
       "a:INOUT:NUMBER;b:INOUT:DATE;c:OUT:CLOB;"},
      // Commas inside parentheses belong to the type, which is joined without blanks.
      {"p_amt NUMBER(10, 2), p_s VARCHAR2(30 CHAR)",
       "p_amt:IN:NUMBER(10,2);p_s:IN:VARCHAR2(30CHAR);"},
      {"p_sal emp.sal%TYPE, p_row emp%ROWTYPE", "p_sal:IN:emp.sal%TYPE;p_row:IN:emp%ROWTYPE;"},
      {"p_limit NUMBER := 100, p_mode VARCHAR2 DEFAULT 'A'",
       "p_limit:IN:NUMBER;p_mode:IN:VARCHAR2;"},
      {"p_d DATE DEFAULT TRUNC(SYSDATE, 'MM'), p_e NUMBER", "p_d:IN:DATE;p_e:IN:NUMBER;"},
      {"p_d DATE := TRUNC(SYSDATE, 'MM'), p_e NUMBER", "p_d:IN:DATE;p_e:IN:NUMBER;"},
      {"p_x", "p_x:IN:;"},
      // A quoted name is a name; case is kept.
      {"\"P_Id\" IN NUMBER, P_Two DATE", "P_Id:IN:NUMBER;P_Two:IN:DATE;"},
  };
  for (const auto& [list, expected] : cases) EXPECT_EQ(params_of(list), expected) << list;
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
