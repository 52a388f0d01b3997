// The statements of one body part and the warnings of their parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/compact_text.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

// Sets just the grammar, the run field handed to the parser for these parts. Each test makes its
// own run, so warnings cannot carry over between cases.
MysqlRun new_run() {
  MysqlRun run;
  run.grammar = "mysql";
  return run;
}

// Each statement as "Class: printed SQL".
std::vector<std::string> statements_of(std::string_view part, MysqlRun& run) {
  std::vector<std::string> out;
  for (const PartStatement& s : MysqlParser::extract_dml_from_part(part, run)) {
    out.push_back(std::string(s.tree->cls()->name()) + ": " + sqlkit::generate(s.tree, "mysql"));
  }
  return out;
}

// Checks both halves of the contract, no statement and no warning. The lower-case entries show
// that keywords are matched on upper-cased text, the commented "END WHILE;" that leading comments
// are skipped, and the cursor declaration that a SELECT inside DECLARE is not reported here.
// "RETURN ;" does reach parse_return, where the expression is empty once the semicolon is
// stripped.
TEST(MysqlPartStatements, ProceduralPartsGiveNothingAndNoWarning) {
  for (std::string_view part : {"",
                                " \n ",
                                "/* note */",
                                "END IF;",
                                "END LOOP read_loop;",
                                "END",
                                "/* done */ END WHILE;",
                                "end if;",
                                "fetch cur into v;",
                                "DECLARE v_total INT DEFAULT 0;",
                                "DECLARE EXIT HANDLER FOR SQLEXCEPTION ROLLBACK;",
                                "DECLARE cur CURSOR FOR SELECT a FROM t;",
                                "OPEN cur;",
                                "CLOSE cur;",
                                "ITERATE lp;",
                                "LEAVE lp;",
                                "GET DIAGNOSTICS v_rows = ROW_COUNT;",
                                "read_loop:",
                                "SIGNAL SQLSTATE '45000';",
                                "RETURN ;",
                                "PREPARE stmt FROM @s;",
                                "EXECUTE stmt USING @a;",
                                "CALL other(1, v);",
                                "DEALLOCATE PREPARE stmt;",
                                "UNTIL i > 10"}) {
    MysqlRun run = new_run();
    EXPECT_TRUE(MysqlParser::extract_dml_from_part(part, run).empty()) << part;
    EXPECT_TRUE(run.warnings.empty()) << part << ": " << protocol::to_json(run.warnings).dump();
  }
}

// The comment is removed just for the keyword tests; the source text must still match the input
// byte for byte.
TEST(MysqlPartStatements, StatementsKeepThePartAsTheirSource) {
  MysqlRun run = new_run();
  std::vector<PartStatement> found =
      MysqlParser::extract_dml_from_part("-- purge\nDELETE FROM t WHERE id = 1", run);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(*found[0].source_text, "-- purge\nDELETE FROM t WHERE id = 1");
  EXPECT_TRUE(found[0].tree->is(sqlkit::exp::Delete));
}

// "RETURN(v)" has no space after the keyword and passes because "(" cannot continue a word. The
// child is a Select since the expression is parsed behind an added SELECT, and the source text
// keeps both semicolon and comment.
TEST(MysqlPartStatements, ReturnBecomesAReturnStatement) {
  for (std::string_view part : {"RETURN v_a + v_b;", "-- total\nRETURN v_total;", "RETURN(v)"}) {
    MysqlRun run = new_run();
    std::vector<PartStatement> found = MysqlParser::extract_dml_from_part(part, run);
    ASSERT_EQ(found.size(), 1u) << part;
    EXPECT_TRUE(found[0].tree->is(dialects::procedural_nodes().ReturnStmt)) << part;
    EXPECT_TRUE(found[0].tree->this_()->is(sqlkit::exp::Select)) << part;
    EXPECT_EQ(*found[0].source_text, part);
  }
}

// The INSERT comes from the THEN body, the UPDATE from the WHILE nested in it, and the DELETE from
// a BEGIN block under ELSE, so this covers recursion through three kinds of block. The vector
// comparison also fixes the order.
TEST(MysqlPartStatements, ControlFlowBlocksYieldTheirNestedStatementsInOrder) {
  MysqlRun run = new_run();
  EXPECT_EQ(statements_of("IF a THEN INSERT INTO t VALUES (1); WHILE b DO UPDATE u SET c = 1; "
                          "END WHILE; ELSE BEGIN DELETE FROM d; END; END IF",
                          run),
            (std::vector<std::string>{"Insert: INSERT INTO t VALUES (1)",
                                      "Update: UPDATE u SET c = 1", "Delete: DELETE FROM d"}));
  EXPECT_TRUE(run.warnings.empty());
}

TEST(MysqlPartStatements, SignalSetItemsBecomeSetStatements) {
  MysqlRun run = new_run();
  // The comma inside 'a, b' must not split the item, so the list holds two entries and not three.
  EXPECT_EQ(
      statements_of("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'a, b', MYSQL_ERRNO = 1001", run)
          .size(),
      2u);
  // Lower-case keywords have to be recognised, and a RESIGNAL SET following in the same text must
  // leave the count at one.
  EXPECT_EQ(MysqlParser::extract_signal_set_clauses("signal sqlstate '45000' set message_text = "
                                                    "'x' RESIGNAL SET x = 1")
                .size(),
            1u);
}

// The targets come back in written order with the back-quotes of `y` removed. Printing the tree
// shows that the INTO list never reached the parser while the rest of the query is unchanged.
TEST(MysqlPartStatements, SeveralIntoTargetsAreTakenOutBeforeTheParse) {
  MysqlRun run = new_run();
  std::vector<PartStatement> found =
      MysqlParser::extract_dml_from_part("SELECT a, b INTO x, `y` FROM t WHERE c = 1", run);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(run.warnings.empty()) << protocol::to_json(run.warnings).dump();
  EXPECT_EQ(*found[0].into_targets, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(sqlkit::generate(found[0].tree, "mysql"), "SELECT a, b FROM t WHERE c = 1");
}

TEST(MysqlPartStatements, ParseProblemsBecomeWarningsWithoutEscapes) {
  MysqlRun run = new_run();
  MysqlParser::extract_dml_from_part("SELECT a FROM WHERE ) ORDER", run);
  ASSERT_EQ(run.warnings.size(), 1u);
  const protocol::StyleWarning& warning = run.warnings[0];
  // Either code is accepted: PARSE_ERROR stands for a thrown error, PARSE_FAILED for collected
  // diagnostics. Since diagnostics are joined before they are reported, exactly one warning is
  // expected on both routes.
  EXPECT_TRUE(warning.code == "PARSE_FAILED" || warning.code == "PARSE_ERROR");
  EXPECT_EQ(warning.message.find('\x1b'), std::string::npos);
  EXPECT_EQ(warning.sql_fragment, "SELECT a FROM WHERE ) ORDER");

  MysqlRun long_run = new_run();
  // The part has 8 + 300 + 7 = 315 characters, well past the 200 that the warning's fragment may
  // hold, so the size check below proves the cut.
  std::string long_part = "SELECT (" + std::string(300, 'a') + " FROM t";
  MysqlParser::extract_dml_from_part(long_part, long_run);
  ASSERT_FALSE(long_run.warnings.empty());
  EXPECT_EQ(long_run.warnings[0].sql_fragment.size(), 200u);
}

// White space includes multi-byte UTF-8 spaces, as the third case shows at the start and in the
// middle. Semicolons are left alone, and so is a single space before one; just the outer ends are
// trimmed.
TEST(MysqlCompactText, FoldsWhiteSpaceRunsAndTrimsTheEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"  UPDATE t\n\tSET a = 1;;", "UPDATE t SET a = 1;;"},
      {"UPDATE t SET a = 1 ;", "UPDATE t SET a = 1 ;"},
      {"\xC2\xA0SET\xE2\x80\x83x = 1 ", "SET x = 1"},
      {"", ""},
  };
  for (const auto& [text, compact] : cases) EXPECT_EQ(compact_text(text), compact) << text;
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
