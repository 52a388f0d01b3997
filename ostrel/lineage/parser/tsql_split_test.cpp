// How the T-SQL splitters cut a batch into statements.
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/tsql.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser {
namespace {

using Pieces = std::vector<std::string>;

// One row of a table-driven test. The label names the test and is what a failure prints, `batch`
// is the input, and `expected` lists the pieces in order with their exact text, so white space
// inside a piece counts.
struct SplitCase {
  const char* label;
  std::string batch;
  Pieces expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. Without it, a failure would show the raw bytes of the struct in place of the label.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.label; }

// An own suite for the keyword splitter; it shares the SplitCase record with SemicolonSplit, while
// each suite has its own table of cases.
class KeywordSplit : public testing::TestWithParam<SplitCase> {};

// Calls the splitter directly, without the semicolon step before it. A statement keyword at the
// very start of a line may cut; the cases show where it must not: in parentheses, literals,
// comments and blocks, or where it continues the statement before it.
TEST_P(KeywordSplit, CutsAtLineLeadingStatementKeywords) {
  EXPECT_EQ(TSQLAdapter::split_by_keywords(GetParam().batch), GetParam().expected);
}

// Several cases work as pairs. An INSERT keeps one following SELECT or EXEC, so the next one is
// cut off, but an INSERT with VALUES is already complete and gives up the SELECT after it. CASE
// ... END inside a block must leave the block open, or the DELETE after it would be cut off.
// "Other words start nothing" leaves ELSE on the tail of the piece before it. "Plain words open
// and close" pins that CLOSE at a line start cuts even where it is a column name, giving "SELECT
// a," and "close\nFROM t".
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordSplit,
    testing::Values(
        SplitCase{"blank", " \n\t ", {}},
        SplitCase{"two lines", "SELECT 1\nSELECT 2", {"SELECT 1", "SELECT 2"}},
        SplitCase{"indented keyword",
                  "SELECT 1\n  SELECT 2\n\tSELECT 3",
                  {"SELECT 1\n  SELECT 2\n\tSELECT 3"}},
        SplitCase{"crlf line ends", "SELECT 1\r\nDELETE FROM t\r\n", {"SELECT 1", "DELETE FROM t"}},
        SplitCase{"subquery in parentheses",
                  "SELECT a FROM t WHERE a IN (\nSELECT b FROM u)\nUPDATE t SET a = 1",
                  {"SELECT a FROM t WHERE a IN (\nSELECT b FROM u)", "UPDATE t SET a = 1"}},
        SplitCase{"keyword in literal and comment",
                  "SELECT 'x\nSELECT y'\n/*\nDELETE */ SELECT 2",
                  {"SELECT 'x\nSELECT y'\n/*\nDELETE */ SELECT 2"}},
        SplitCase{"block keeps its statements",
                  "IF @a = 1\nBEGIN\nSELECT 1\nSELECT 2\nEND\nSELECT 3",
                  {"IF @a = 1\nBEGIN\nSELECT 1\nSELECT 2\nEND", "SELECT 3"}},
        SplitCase{
            "case end does not close the block",
            "WHILE 1 = 1\nBEGIN\nSELECT CASE WHEN a = 1 THEN 1 END FROM t\nDELETE FROM t\n"
            "END\nSELECT 3",
            {"WHILE 1 = 1\nBEGIN\nSELECT CASE WHEN a = 1 THEN 1 END FROM t\nDELETE FROM t\nEND",
             "SELECT 3"}},
        SplitCase{"fetch after begin hides no end",
                  "WHILE 1 = 1\nBEGIN\nFETCH NEXT FROM c INTO @a\nEND\nSELECT 3",
                  {"WHILE 1 = 1\nBEGIN\nFETCH NEXT FROM c INTO @a\nEND", "SELECT 3"}},
        SplitCase{"unicode white space at the ends",
                  "\u00a0SELECT 1\nSELECT 2\u3000",
                  {"SELECT 1", "SELECT 2"}},
        SplitCase{"transaction is no block",
                  "BEGIN TRAN\nUPDATE t SET a = 1\nCOMMIT\nSELECT a FROM t",
                  {"BEGIN TRAN", "UPDATE t SET a = 1\nCOMMIT", "SELECT a FROM t"}},
        SplitCase{"insert keeps its select",
                  "INSERT INTO t (a)\nSELECT a FROM s\nSELECT 2",
                  {"INSERT INTO t (a)\nSELECT a FROM s", "SELECT 2"}},
        SplitCase{"insert keeps its exec",
                  "INSERT INTO t (a)\nEXEC p\nEXEC q",
                  {"INSERT INTO t (a)\nEXEC p", "EXEC q"}},
        SplitCase{"insert with values gives up the next select",
                  "INSERT INTO t (a) VALUES (1)\nSELECT a FROM t",
                  {"INSERT INTO t (a) VALUES (1)", "SELECT a FROM t"}},
        SplitCase{"view keeps its query",
                  "CREATE VIEW v\nAS\nSELECT a\nFROM t\nSELECT 2",
                  {"CREATE VIEW v\nAS\nSELECT a\nFROM t", "SELECT 2"}},
        SplitCase{
            "a with clause keeps its statement",
            "SELECT 1\nWITH x AS (\nSELECT a FROM t\n), y (b) AS (SELECT 2)\nSELECT a FROM x\n"
            "CREATE VIEW v\nWITH SCHEMABINDING\nAS\nWITH z AS (SELECT 3)\nSELECT * FROM z",
            {"SELECT 1", "WITH x AS (\nSELECT a FROM t\n), y (b) AS (SELECT 2)\nSELECT a FROM x",
             "CREATE VIEW v\nWITH SCHEMABINDING\nAS\nWITH z AS (SELECT 3)\nSELECT * FROM z"}},
        SplitCase{"union keeps its second query",
                  "SELECT a FROM t\nUNION ALL\nSELECT b FROM u",
                  {"SELECT a FROM t\nUNION ALL\nSELECT b FROM u"}},
        SplitCase{"merge keeps its actions",
                  "MERGE t USING s ON t.id = s.id\nWHEN MATCHED THEN\nUPDATE SET a = s.a\n"
                  "WHEN NOT MATCHED THEN\nINSERT (a) VALUES (s.a);",
                  {"MERGE t USING s ON t.id = s.id\nWHEN MATCHED THEN\nUPDATE SET a = s.a\n"
                   "WHEN NOT MATCHED THEN\nINSERT (a) VALUES (s.a);"}},
        SplitCase{"other words start nothing",
                  "IF @a = 1\nSELECT 1\nELSE\nSELECT 2",
                  {"IF @a = 1", "SELECT 1\nELSE", "SELECT 2"}},
        SplitCase{"cursor statements",
                  "DECLARE c CURSOR FOR\nSELECT a FROM t\nOPEN c\nFETCH NEXT FROM c INTO @a\n"
                  "CLOSE c\ndeallocate c",
                  {"DECLARE c CURSOR FOR\nSELECT a FROM t", "OPEN c", "FETCH NEXT FROM c INTO @a",
                   "CLOSE c", "deallocate c"}},
        SplitCase{
            "second cursor opens its own body",
            "DECLARE c1 CURSOR FOR\nSELECT a FROM t\nDECLARE c2 CURSOR FOR\nSELECT b FROM u",
            {"DECLARE c1 CURSOR FOR\nSELECT a FROM t", "DECLARE c2 CURSOR FOR\nSELECT b FROM u"}},
        SplitCase{"function body runs to the next create",
                  "CREATE FUNCTION f() RETURNS INT AS BEGIN RETURN 1 END\nSELECT 1\n"
                  "CREATE TABLE t (a INT)",
                  {"CREATE FUNCTION f() RETURNS INT AS BEGIN RETURN 1 END\nSELECT 1",
                   "CREATE TABLE t (a INT)"}},
        SplitCase{"procedure without block keeps its body",
                  "CREATE OR ALTER PROCEDURE p AS\nDECLARE @x INT\nINSERT INTO t SELECT a FROM s\n"
                  "CREATE PROC q AS\nSELECT 1",
                  {"CREATE OR ALTER PROCEDURE p AS\nDECLARE @x INT\nINSERT INTO t SELECT a FROM s",
                   "CREATE PROC q AS\nSELECT 1"}},
        SplitCase{"a dropped function is no body",
                  "CREATE TABLE t (a INT)\nDROP FUNCTION f",
                  {"CREATE TABLE t (a INT)", "DROP FUNCTION f"}},
        SplitCase{"plain words open and close",
                  "SELECT a,\nclose\nFROM t",
                  {"SELECT a,", "close\nFROM t"}}),
    [](const testing::TestParamInfo<SplitCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "two
      // lines" becomes two_lines. The names must also be unique within the suite: two labels that
      // differ in punctuation alone would collide. Labels stay plain ASCII, since std::isalnum is
      // undefined for negative char values.
      std::string name;
      for (const char* c = info.param.label; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// Keeps the semicolon cases apart from the keyword cases, so the same labels, such as "blank", can
// be used in both tables.
class SemicolonSplit : public testing::TestWithParam<SplitCase> {};

// Covers the whole path of the semicolon splitter: the cut, the hand-over to the keyword splitter
// when at most one piece is left, and the joining of routine bodies.
TEST_P(SemicolonSplit, CutsAtTopLevelSemicolons) {
  EXPECT_EQ(TSQLAdapter::split_batch_by_semicolons(GetParam().batch), GetParam().expected);
}

// In the TRY and CATCH case each BEGIN raises the block count to 1 and each END returns it to 0,
// so only the semicolons after END CATCH and SELECT 3 cut. ";;SELECT 1\nSELECT 2;;" leaves one
// real fragment, so the keyword splitter cuts the full text and the lone semicolons stay. In the
// routine cases the newline after a semicolon comes from the joining, not from the input: "SELECT
// 1; SELECT 2;" turns into "SELECT 1;\nSELECT 2;". A CREATE TABLE ends the routine, and the SELECT
// 3 after it stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SemicolonSplit,
    testing::Values(
        SplitCase{"blank", "  \n ", {}},
        SplitCase{"two statements", " SELECT 1; SELECT 2; ", {"SELECT 1;", "SELECT 2;"}},
        SplitCase{"last without semicolon", "SELECT 1;\nSELECT 2", {"SELECT 1;", "SELECT 2"}},
        SplitCase{"one piece goes to the keyword splitter", "SELECT 1;", {"SELECT 1;"}},
        SplitCase{"lone semicolons count for nothing",
                  ";;SELECT 1\nSELECT 2;;",
                  {";;SELECT 1", "SELECT 2;;"}},
        SplitCase{"lone semicolons between statements",
                  "SELECT 1;;;SELECT 2;",
                  {"SELECT 1;", "SELECT 2;"}},
        SplitCase{"semicolon in literal and comment",
                  "SELECT ';' /* ; */ AS a; SELECT [x;y];",
                  {"SELECT ';' /* ; */ AS a;", "SELECT [x;y];"}},
        SplitCase{"block body stays whole",
                  "CREATE PROCEDURE p AS BEGIN SELECT 1; SELECT 2; END",
                  {"CREATE PROCEDURE p AS BEGIN SELECT 1; SELECT 2; END"}},
        SplitCase{"case end inside a block",
                  "BEGIN SELECT CASE WHEN 1 = 1 THEN 1 END; SELECT 2; END; SELECT 3;",
                  {"BEGIN SELECT CASE WHEN 1 = 1 THEN 1 END; SELECT 2; END;", "SELECT 3;"}},
        SplitCase{"transaction is no block",
                  "BEGIN TRANSACTION; UPDATE t SET a = 1; COMMIT;",
                  {"BEGIN TRANSACTION;", "UPDATE t SET a = 1;", "COMMIT;"}},
        SplitCase{"try and catch blocks",
                  "BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH; SELECT 3;",
                  {"BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH;", "SELECT 3;"}},
        SplitCase{
            "routine keeps its pieces up to the next create",
            "CREATE PROC p AS SELECT 1; SELECT 2; CREATE TABLE t (a INT); SELECT 3;",
            {"CREATE PROC p AS SELECT 1;\nSELECT 2;", "CREATE TABLE t (a INT);", "SELECT 3;"}},
        SplitCase{"alter and drop join the routine",
                  "create proc p as select 1; ALTER TABLE t ADD b INT; DROP TABLE u;",
                  {"create proc p as select 1;\nALTER TABLE t ADD b INT;\nDROP TABLE u;"}},
        SplitCase{"create or alter opens a routine",
                  "CREATE OR ALTER PROCEDURE p AS SELECT 1; SELECT 2; CREATE OR ALTER FUNCTION f() "
                  "RETURNS INT AS BEGIN RETURN 1; END; SELECT 3;",
                  {"CREATE OR ALTER PROCEDURE p AS SELECT 1;\nSELECT 2;",
                   "CREATE OR ALTER FUNCTION f() RETURNS INT AS BEGIN RETURN 1; END;\nSELECT 3;"}},
        SplitCase{
            "comments before create",
            "-- header\n/* by /* nested */ me */\nCREATE PROCEDURE p AS SELECT 1; SELECT 2;\n"
            "-- next\nCREATE TABLE t (a INT);",
            {"-- header\n/* by /* nested */ me */\nCREATE PROCEDURE p AS SELECT 1;\nSELECT 2;",
             "-- next\nCREATE TABLE t (a INT);"}}),
    [](const testing::TestParamInfo<SplitCase>& info) {
      // The same rule as in the keyword suite: each character that is no letter or digit turns
      // into an underscore, so labels must still differ after that.
      std::string name;
      for (const char* c = info.param.label; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// Neither splitter catches the tokenizer's error, so a caller has to expect the exception as well
// as a list of pieces.
TEST(TSQLSplitters, UnreadableTextRaisesTheTokenizerError) {
  // The first statement is complete, yet nothing is returned for it: the whole batch is tokenized
  // before the first cut, and the unclosed bracket stops that.
  EXPECT_THROW(TSQLAdapter::split_batch_by_semicolons("SELECT 1; SELECT [oops"),
               sqlkit::TokenError);
  // The keyword splitter meets the same error through an unclosed string literal.
  EXPECT_THROW(TSQLAdapter::split_by_keywords("SELECT 'never closed"), sqlkit::TokenError);
}

}  // namespace
}  // namespace ostrel::lineage::parser
