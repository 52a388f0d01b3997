// Declarations in routine bodies: variables, cursors and handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

using Texts = std::vector<std::string>;

// Read as text, as the family reads it: MySQL's own grammar reads the body on its tree.
StyleParseResult procedure(std::string_view body) {
  // The cases supply only the inside of the block; the wrapper names the routine p, which is the
  // owner the expectations carry.
  return MysqlParser().parse("CREATE PROCEDURE p() BEGIN " + std::string(body) + " END;", "doris");
}

// The cases cover a default left out of the type, one type shared by two names, a name lowered
// from Total, bracketed type arguments closed up, declarations that are not variables, and a
// declaration in a nested block, which still belongs to the routine.
TEST(MysqlDeclarations, DeclaredVariables) {
  const std::pair<std::string, std::string> cases[] = {
      {"DECLARE v_count INT DEFAULT 0;",
       R"j([{"name":"v_count","direction":"LOCAL","data_type":"INT","subprogram":"p"}])j"},
      {"DECLARE a, b VARCHAR(20);",
       R"j([{"name":"a","direction":"LOCAL","data_type":"VARCHAR(20)","subprogram":"p"},)j"
       R"j({"name":"b","direction":"LOCAL","data_type":"VARCHAR(20)","subprogram":"p"}])j"},
      {"DECLARE Total DECIMAL(10, 2);",
       R"j([{"name":"total","direction":"LOCAL","data_type":"DECIMAL(10,2)","subprogram":"p"}])j"},
      {"DECLARE cur CURSOR FOR SELECT a FROM t; DECLARE CONTINUE HANDLER FOR NOT FOUND SET "
       "done = 1; DECLARE e CONDITION FOR SQLSTATE '45000'; DECLARE action INT;",
       "[]"},
      {"IF a THEN BEGIN DECLARE inner_v INT; SET inner_v = 1; END; END IF;",
       R"j([{"name":"inner_v","direction":"LOCAL","data_type":"INT","subprogram":"p"}])j"},
  };
  for (const auto& [body, expected] : cases) {
    // Comparing the dumped JSON also pins the order of the records and of their fields.
    EXPECT_EQ(protocol::to_json(procedure(body).pkg_variables).dump(), expected) << body;
  }
}

// The conditions differ in form: SQLSTATE with and without VALUE, an error number, a condition
// name and a list. In each case only the action may come out, in the letter case it was written
// in.
TEST(MysqlDeclarations, HandlerActionsAreReadPastTheirConditions) {
  const std::pair<std::string, Texts> cases[] = {
      {"DECLARE EXIT HANDLER FOR SQLSTATE '23000' INSERT INTO err_log VALUES (1);",
       {"INSERT INTO err_log VALUES (1)"}},
      {"DECLARE EXIT HANDLER FOR SQLSTATE VALUE '23000' INSERT INTO err_log VALUES (2);",
       {"INSERT INTO err_log VALUES (2)"}},
      {"declare continue handler for 1062 insert into err_log values (3);",
       {"insert into err_log values (3)"}},
      {"DECLARE EXIT HANDLER FOR dup_key INSERT INTO err_log VALUES (4);",
       {"INSERT INTO err_log VALUES (4)"}},
      // A list of conditions, and a flag named like a cursor.
      {"DECLARE EXIT HANDLER FOR SQLEXCEPTION, SQLWARNING INSERT INTO err_log VALUES (5);",
       {"INSERT INTO err_log VALUES (5)"}},
      {"DECLARE CONTINUE HANDLER FOR NOT FOUND UPDATE flags SET cursor_done = 1;",
       {"UPDATE flags SET cursor_done = 1"}},
      {"DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN DELETE FROM stage; RESIGNAL; END; "
       "INSERT INTO t VALUES (6);",
       {"DELETE FROM stage", "INSERT INTO t VALUES (6)"}},
      // The statement after a one-statement action is walked on its own.
      {"DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1; UPDATE t SET a = 7;",
       {"SET done = 1", "UPDATE t SET a = 7"}},
  };
  for (const auto& [body, statements] : cases) {
    StyleParseResult result = procedure(body);
    // The whole list is compared, so a leftover piece of the condition or an action filed twice
    // would fail. RESIGNAL inside the handler block yields no statement.
    EXPECT_EQ(result.extra_statements, statements) << body;
    EXPECT_TRUE(result.warnings.empty()) << body << protocol::to_json(result.warnings).dump();
  }
}

// The expected facts hold nothing but the routine: the condition a handler reacts to does not make
// its action conditional.
TEST(MysqlDeclarations, HandlerStatementsAreFiledLikeEveryOtherStatement) {
  StyleParseResult result =
      procedure("DECLARE EXIT HANDLER FOR SQLEXCEPTION INSERT INTO err_log (code) VALUES (1);");
  EXPECT_EQ(result.extra_statements, (Texts{"INSERT INTO err_log (code) VALUES (1)"}));
  EXPECT_EQ(result.extra_statement_facts, std::vector<protocol::StatementFacts>{{.routine = "p"}});
}

// SIGNAL and GET DIAGNOSTICS leave no trace in q, while its DECLARE and OPEN are kept as plain
// text. Those two come last because route_statements adds the procedural texts after the body
// statements, so SET done = 1 precedes DECLARE done INT although it was written later.
TEST(MysqlDeclarations, LaterRoutinesKeepTheirProceduralStatementsAndSkipSignals) {
  StyleParseResult result = MysqlParser().parse(
      "CREATE PROCEDURE p() BEGIN UPDATE t SET a = 1; END;\n"
      "CREATE PROCEDURE q() BEGIN DECLARE done INT; DECLARE CONTINUE HANDLER FOR NOT FOUND SET "
      "done = 1; SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'x'; GET DIAGNOSTICS @n = "
      "ROW_COUNT; OPEN c; END;",
      "doris");
  EXPECT_EQ(result.extra_statements,
            (Texts{"UPDATE t SET a = 1", "SET done = 1", "DECLARE done INT", "OPEN c"}));
  // Each statement is filed under its own routine.
  std::vector<std::string> routines;
  for (const protocol::StatementFacts& facts : result.extra_statement_facts) {
    routines.push_back(facts.routine);
  }
  // One entry per extra statement, in the same order: the first belongs to p and the other three
  // to q.
  EXPECT_EQ(routines, (Texts{"p", "q", "q", "q"}));
}

// The function has no BEGIN ... END, so the search for its body must not swallow the procedure
// that follows.
TEST(MysqlDeclarations, RoutinesAfterAFunctionWithoutBlockAreRead) {
  StyleParseResult result = MysqlParser().parse(
      "CREATE FUNCTION f(a INT) RETURNS INT RETURN a + 1;\n"
      "CREATE PROCEDURE p() BEGIN UPDATE t SET a = 1; END;",
      "doris");
  EXPECT_EQ(protocol::to_json(result.subprograms).dump(),
            R"j([{"name":"f","kind":"FUNCTION","parameters":[{"name":"a","direction":"IN",)j"
            R"j("data_type":"INT"}]},{"name":"p","kind":"PROCEDURE","parameters":[]}])j");
  EXPECT_EQ(result.extra_statements, (Texts{"UPDATE t SET a = 1"}));
  // Only the block of p is cut out, which leaves its header and the semicolon; f has no block and
  // stays whole.
  EXPECT_EQ(result.working_sql,
            "CREATE FUNCTION f(a INT) RETURNS INT RETURN a + 1;\nCREATE PROCEDURE p() ;");
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
