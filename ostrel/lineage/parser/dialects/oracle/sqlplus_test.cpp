/*
 * Runs whole scripts through the line classifier by way of the public functions and compares the
 * exact text that comes back. Two tables pair a script with its result, one for dropping directive
 * lines and one for cutting at slash lines; the other tests state single calls. The cases share no
 * state, so each one shows by itself how the context built up by earlier lines decides what a
 * later line is.
 */
#include "ostrel/lineage/parser/dialects/oracle/sqlplus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::lineage::parser::oracle_text {
namespace {

struct StripCase {
  const char* script;
  // Compared byte for byte: a dropped directive takes its own line break along, while kept lines
  // retain theirs.
  const char* expected;
};

TEST(OracleSqlplus, DropsDirectivesOnlyWhereAStatementMayBegin) {
  // Directive words must match whole: REMARKS is not REMARK, and "EXIT;" stays because the first
  // word runs to white space and so includes the semicolon. SET time = SYSDATE goes because TIME
  // is an option word and no statement is open; after UPDATE t the same words stay. In the ORDER
  // BY case the semicolon after the first DESC closes the statement, so the second DESC is
  // dropped.
  const std::vector<StripCase> cases = {
      {"SET SERVEROUTPUT ON\nSELECT 1 FROM dual;", "SELECT 1 FROM dual;"},
      {"  set serveroutput on size unlimited\nx;", "x;"},
      {"PROMPT Loading\n\tprompt x\nSELECT 1 FROM dual;", "SELECT 1 FROM dual;"},
      {"REM note\nREMARK note\nREMARKS\n", "REMARKS\n"},
      {"SET time = SYSDATE\n", ""},
      {"SET\n", "SET\n"},
      {"EXIT;\n", "EXIT;\n"},
      {"   \n", "   \n"},
      {"", ""},
      // Continuation lines of a statement stay.
      {"UPDATE t\nSET col = 1\nWHERE id = 2;", "UPDATE t\nSET col = 1\nWHERE id = 2;"},
      {"UPDATE t\nSET time = 1;", "UPDATE t\nSET time = 1;"},
      {"SELECT a FROM t ORDER BY a\nDESC;\nDESC t\n", "SELECT a FROM t ORDER BY a\nDESC;\n"},
      {"ALTER TABLE t ADD\nCOLUMN c NUMBER;", "ALTER TABLE t ADD\nCOLUMN c NUMBER;"},
      // Inside a PL/SQL unit up to its slash line.
      {"BEGIN\n LOOP\n  EXIT WHEN c%NOTFOUND;\n END LOOP;\nEND;\n/\nEXIT\n",
       "BEGIN\n LOOP\n  EXIT WHEN c%NOTFOUND;\n END LOOP;\nEND;\n/\n"},
      // Inside literals and comments.
      {"SELECT 'a\nPROMPT b' FROM dual;", "SELECT 'a\nPROMPT b' FROM dual;"},
      {"/* header\nPROMPT inside\n*/\nPROMPT outside\nx;", "/* header\nPROMPT inside\n*/\nx;"},
      // A directive's apostrophe opens no literal.
      {"PROMPT it's done\nSELECT 1 FROM dual;\nPROMPT next\n", "SELECT 1 FROM dual;\n"},
      // Substitution variables are set, other scripts run and sessions change by client lines.
      {"DEFINE owner = scott\nACCEPT d PROMPT 'Date: '\n@@setup.sql\n  @other\nCONNECT u/p@db\n"
       "INSERT INTO u SELECT a FROM &owner..t;",
       "INSERT INTO u SELECT a FROM &owner..t;"},
      {"SELECT a FROM t\nCONNECT BY PRIOR a = b;", "SELECT a FROM t\nCONNECT BY PRIOR a = b;"},
      // Line ends stay as written.
      {"SPOOL x.log\r\nSELECT 1 FROM dual;\r\n", "SELECT 1 FROM dual;\r\n"},
  };
  for (const StripCase& c : cases) {
    EXPECT_EQ(strip_sqlplus_lines(c.script), c.expected) << c.script;
  }
}

TEST(OracleSqlplus, RemovesOuterJoinMarkersFromCodeOnly) {
  const ScriptCleaning markers{.remove_outer_join_markers = true};
  EXPECT_EQ(strip_sqlplus_lines("SELECT a FROM t, s WHERE t.id = s.id(+) AND s.x(+) = 1;", markers),
            "SELECT a FROM t, s WHERE t.id = s.id AND s.x = 1;");
  EXPECT_EQ(strip_sqlplus_lines("SELECT '(+)', \"(+)\" FROM t -- (+)\n/* (+) */;", markers),
            "SELECT '(+)', \"(+)\" FROM t -- (+)\n/* (+) */;");
  // A marker must be three adjacent bytes. At the closing parenthesis the output ends in "+ )",
  // not "(+)", so nothing is cut.
  EXPECT_EQ(strip_sqlplus_lines("WHERE a = b( + )", markers), "WHERE a = b( + )");
  // What one removal leaves is removed too, so a second pass changes nothing.
  EXPECT_EQ(strip_sqlplus_lines("x((+)+)", markers), "x");
}

struct BatchCase {
  const char* script;
  // Stripped pieces in text order; an empty list means that the script yields no batch at all.
  std::vector<std::string> batches;
};

TEST(OracleSqlplus, SplitsAtSlashLines) {
  // A terminator line holds one slash and otherwise only blanks or tabs, so "/ -- run" cuts
  // nothing. Some literals are split after a hex escape because a following b or c would be read
  // as another hex digit.
  const std::vector<BatchCase> cases = {
      {"BEGIN NULL; END;\n/\nSELECT 1 FROM dual;\n/\n",
       {"BEGIN NULL; END;", "SELECT 1 FROM dual;"}},
      {"a\n \t/\t \nb", {"a", "b"}},
      {"a\n/ -- run\nb", {"a\n/ -- run\nb"}},
      {"SELECT 4/2 FROM dual", {"SELECT 4/2 FROM dual"}},
      {"a\r\n/\r\nb\r\n", {"a", "b"}},
      // Every line break the client knows ends a line, also outside ASCII.
      {"a\x0B/\x0C"
       "b\x1C/\x1D"
       "c",
       {"a", "b", "c"}},
      {"a\xE2\x80\xA8/\xC2\x85"
       "b\xE2\x80\xA9/",
       {"a", "b"}},
      {"  x  ", {"x"}},
      {" \n\t", {}},
      {"/\n/\n", {}},
      {"a\n/\n/\nb", {"a", "b"}},
      {"a /* x\n/\n*/\n/\nb", {"a /* x\n/\n*/", "b"}},
      {"SELECT 'x\n/\n' FROM dual\n/\nb", {"SELECT 'x\n/\n' FROM dual", "b"}},
      // An unterminated quote spoils its own batch, not the rest of the script.
      {"SELECT 'x FROM dual\n/\nb", {"SELECT 'x FROM dual", "b"}},
  };
  for (const BatchCase& c : cases) {
    EXPECT_EQ(split_slash_batches(c.script), c.batches) << c.script;
  }
}

TEST(OracleSqlplus, CleanedBatchesLoseTheirDirectivesOnly) {
  // BEGIN opens a unit that lasts to its slash line, which keeps EXIT WHEN; SHOW ERRORS stands
  // before it, where no statement is open.
  EXPECT_EQ(cleaned_slash_batches("PROMPT it's\nSELECT 1 FROM dual;\n/\nSHOW ERRORS\nBEGIN\n"
                                  "  EXIT WHEN x;\nEND;\n/\n"),
            (std::vector<std::string>{"SELECT 1 FROM dual;", "BEGIN\n  EXIT WHEN x;\nEND;"}));
  EXPECT_EQ(
      cleaned_slash_batches("SELECT 1 FROM dual;\x1ESPOOL x.log\xE2\x80\xA8SELECT 2 FROM dual;"),
      (std::vector<std::string>{"SELECT 1 FROM dual;\x1ESELECT 2 FROM dual;"}));
  // Directive dropping is off on this path; with it on, EXIT as first word would remove the whole
  // line.
  EXPECT_EQ(remove_outer_join_markers("EXIT WHEN a(+) = b"), "EXIT WHEN a = b");
}

}  // namespace
}  // namespace ostrel::lineage::parser::oracle_text
