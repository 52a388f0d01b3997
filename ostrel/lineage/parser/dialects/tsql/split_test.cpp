// How the T-SQL adapter cuts a batch into statements.
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser {
namespace {

using Pieces = std::vector<std::string>;

// One row of the table below. The label does double duty: it is what a failure prints, and it
// becomes part of the generated test name, so two labels must still differ once their spaces and
// punctuation have turned into underscores.
struct SplitCase {
  const char* label;
  std::string batch;
  // Compared exactly: order, outer whitespace and closing semicolons all count. Pieces joined into
  // a routine carry a newline where the batch had a space, so "AS SELECT 1; SELECT 2;" is expected
  // as "AS SELECT 1;\nSELECT 2;".
  Pieces expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. Without it a failing row would be shown as a dump of the struct's bytes instead of
// its label.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.label; }

// Empty on purpose: it only ties the row type to GetParam(), and the splitter is static, so there
// is nothing to set up.
class SemicolonSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(SemicolonSplit, CutsAtTopLevelSemicolons) {
  EXPECT_EQ(TSQLAdapter::split_batch_by_semicolons(GetParam().batch), GetParam().expected);
}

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
        SplitCase{"a table's action on a line of its own stays with its alter",
                  "ALTER TABLE t\nALTER COLUMN a VARCHAR(36)\nALTER TABLE u\nDROP COLUMN b\n"
                  "DROP TABLE v",
                  {"ALTER TABLE t\nALTER COLUMN a VARCHAR(36)", "ALTER TABLE u\nDROP COLUMN b",
                   "DROP TABLE v"}},
        SplitCase{"a table's action after a semicolon's statement",
                  "CREATE TABLE t (a int);\nALTER TABLE t\nALTER COLUMN a VARCHAR(36)",
                  {"CREATE TABLE t (a int);", "ALTER TABLE t\nALTER COLUMN a VARCHAR(36)"}},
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
      // GoogleTest takes only letters, digits and underscores in a parameter name, so "case end
      // inside a block" becomes "case_end_inside_a_block".
      std::string name;
      for (const char* c = info.param.label; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// The first statement is well formed, yet no partial result comes back: the bracket left open
// makes the whole call throw. The style parser's finder and body reader behave differently and
// return an empty list when the tokenizer throws.
TEST(TSQLSplitters, UnreadableTextRaisesTheTokenizerError) {
  EXPECT_THROW(TSQLAdapter::split_batch_by_semicolons("SELECT 1; SELECT [oops"),
               sqlkit::TokenError);
}

}  // namespace
}  // namespace ostrel::lineage::parser
