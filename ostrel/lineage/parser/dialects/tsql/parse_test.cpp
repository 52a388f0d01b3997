// The T-SQL adapter end to end: SET NOCOUNT lines, GO batches, statements parsed one by one and
// the warnings of those the grammar cannot read.
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/util/deep_stack.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser {
namespace {

// Both texts are compared byte for byte, so line endings and leading blanks count.
struct PreprocessCase {
  std::string input;
  std::string expected;
};

class TSQLPreprocess : public testing::TestWithParam<PreprocessCase> {};

TEST_P(TSQLPreprocess, DropsSetNocountLinesOnly) {
  const TSQLAdapter adapter;
  const std::string once = adapter.preprocess_sql(GetParam().input);
  EXPECT_EQ(once, GetParam().expected);
  // A second pass must change nothing: removing one line may not leave behind text that would then
  // be removed as well.
  EXPECT_EQ(adapter.preprocess_sql(once), once);
}

// A removed line takes its own line break with it, \r\n included, and the other line ends stay as
// they were. One semicolon and a comment that closes on the same line may follow ON or OFF. A
// second semicolon, another statement on the line, or a comment running on to the next line keeps
// the text unchanged, as does any argument but ON or OFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, TSQLPreprocess,
    testing::Values(
        PreprocessCase{"SET NOCOUNT ON;\nSELECT 1", "SELECT 1"},
        PreprocessCase{"  set nocount off -- quiet\nSELECT 1\n", "SELECT 1\n"},
        PreprocessCase{"SET NOCOUNT ON /* switch */", ""},
        PreprocessCase{"SET NOCOUNT ON\r\nSELECT 1\r\n", "SELECT 1\r\n"},
        PreprocessCase{"SET NOCOUNT ON;;", "SET NOCOUNT ON;;"},
        PreprocessCase{"SET NOCOUNT ON; SELECT 1", "SET NOCOUNT ON; SELECT 1"},
        PreprocessCase{"SET NOCOUNT ON /* first line\nof a comment */",
                       "SET NOCOUNT ON /* first line\nof a comment */"},
        PreprocessCase{"SETNOCOUNT ON\nSET NOCOUNT 1\nSET NOCOUNT @flag",
                       "SETNOCOUNT ON\nSET NOCOUNT 1\nSET NOCOUNT @flag"},
        PreprocessCase{"SET NOCOUNT ON\nSET NOCOUNT OFF", ""}, PreprocessCase{"", ""},
        PreprocessCase{"SELECT nocounts\r\n\nFROM t\n", "SELECT nocounts\r\n\nFROM t\n"},
        // Lines that go on with a literal or a comment are not statements.
        PreprocessCase{"SELECT 'a\nSET NOCOUNT ON\n' AS x", "SELECT 'a\nSET NOCOUNT ON\n' AS x"},
        PreprocessCase{"/* usage:\nSET NOCOUNT ON\n*/\nSET NOCOUNT ON\nSELECT 1",
                       "/* usage:\nSET NOCOUNT ON\n*/\nSELECT 1"}));

// Gives the class keys in source order. parse_script keeps Command nodes out of `statements`, so a
// skipped statement shows up here only as a gap.
std::vector<std::string> kinds(const NormalizedAST& record) {
  std::vector<std::string> out;
  for (const sqlkit::Expr* statement : record.statements) out.emplace_back(statement->key());
  return out;
}

// Comparing the whole list checks the number and order of the warnings as well as their codes, but
// not their messages.
std::vector<std::string> codes(const NormalizedAST& record) {
  std::vector<std::string> out;
  for (const ParseWarning& warning : record.warnings) out.push_back(warning.code);
  return out;
}

// Both lists are exact: an empty `warnings` means that the script must parse without any warning,
// not that warnings are ignored.
struct ParseCase {
  const char* label;
  std::string script;
  std::vector<std::string> statements;  // node class keys
  std::vector<std::string> warnings;    // codes
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failure would print the bytes of the struct instead of the label.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

class TSQLParse : public testing::TestWithParam<ParseCase> {};

// Goes through the registry, so the lookup by dialect name is tested along with the adapter.
TEST_P(TSQLParse, GivesTheStatementsAndWarnings) {
  const NormalizedAST record = get_default_registry()->parse(GetParam().script, "mssql");
  EXPECT_EQ(kinds(record), GetParam().statements);
  EXPECT_EQ(codes(record), GetParam().warnings);
  // The record carries the adapter's own name, not the "mssql" it was asked for by.
  EXPECT_EQ(record.dialect, "tsql");
  // The batches are stripped and cut on copies; the raw text must stay exactly as given.
  EXPECT_EQ(record.raw_sql, GetParam().script);
}

// A statement the grammar reads in part keeps its tree and adds a warning, so SELECT * FROM (
// still counts among three selects. One the tokenizer cannot read leaves only the warning. GO 5
// ends a batch once and repeats nothing. OPEN, CLOSE and DEALLOCATE leave neither tree nor
// warning. A procedure's body runs on past its semicolons, to the next CREATE PROCEDURE or the end
// of the batch: SELECT 2 belongs to p, and SELECT 9 after END; adds no statement of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, TSQLParse,
    testing::Values(
        ParseCase{"empty", "", {}, {}}, ParseCase{"blank", " \n\t", {}, {}},
        ParseCase{"go batches", "SELECT 1\nGO\nSELECT 2\nGO\n", {"select", "select"}, {}},
        ParseCase{"go line forms",
                  "SELECT 1\ngo\nSELECT 2\n  Go ;\nSELECT 3\nGO -- next\nSELECT 4\nGO /* x */\n"
                  "SELECT 5\nGO\r\nSELECT 6",
                  {"select", "select", "select", "select", "select", "select"},
                  {}},
        ParseCase{
            "go with a count separates", "SELECT 1\nGO 5\nSELECT 2", {"select", "select"}, {}},
        ParseCase{"repeated and leading go lines add no batch",
                  "GO\nSELECT 1\nGO\nGO\n\n\nGO\nSELECT 2",
                  {"select", "select"},
                  {}},
        ParseCase{"a lone batch's go line is no statement", "GO\nSELECT 1", {"select"}, {}},
        ParseCase{"cursor statements are kept quietly",
                  "DECLARE c CURSOR FOR SELECT a FROM t;\nOPEN c;\nFETCH NEXT FROM c INTO @a;\n"
                  "close c;\nDEALLOCATE c;",
                  {"cursordef", "cursorfetch"},
                  {}},
        ParseCase{
            "set nocount alone adds nothing", "SET NOCOUNT ON;\nGO\nSELECT 1", {"select"}, {}},
        ParseCase{"unreadable statement costs only itself",
                  "SELECT 1;\nSELECT * FROM (;\nSELECT 2;",
                  {"select", "select", "select"},
                  {"BATCH_PARSE_ERROR"}},
        ParseCase{"tokenizer error costs only its statement",
                  "SELECT 1;\nSELECT [never closed;\nGO\nSELECT 2",
                  {"select", "select"},
                  {"BATCH_PARSE_ERROR"}},
        ParseCase{"insert and its select on the next line",
                  "INSERT INTO t (a)\nSELECT a FROM s\nSELECT b FROM u",
                  {"insert", "select"},
                  {}},
        ParseCase{"two procedures in one batch",
                  "CREATE PROCEDURE p AS SELECT 1; SELECT 2; CREATE PROCEDURE q AS SELECT 3;",
                  {"create", "create"},
                  {}},
        ParseCase{"create or alter procedure with a case",
                  "CREATE OR ALTER PROCEDURE p AS\nBEGIN\n  SELECT CASE WHEN a = 1 THEN 1 END FROM "
                  "t;\n  INSERT INTO u SELECT a FROM t;\nEND;\nSELECT 9;",
                  {"create"},
                  {}}),
    [](const testing::TestParamInfo<ParseCase>& info) {
      // gtest accepts only letters, digits and underscores in a test name, so "go batches" becomes
      // go_batches. Labels must still differ after this, because duplicate names are rejected.
      std::string name;
      for (const char* c = info.param.label; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// A deployment script as SQL Server tools write it: header comments, GO batches, a procedure
// with a cursor loop, a function, a view and plain DML between them.
constexpr std::string_view kDeploymentScript = R"sql(/* Sales reporting objects
   GO inside this comment would end a batch in sqlcmd too: keep it out. */
USE [Reporting]
GO
SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO
IF OBJECT_ID('dbo.daily_totals', 'U') IS NOT NULL
    DROP TABLE dbo.daily_totals
GO
CREATE TABLE dbo.daily_totals (
    sale_day DATE NOT NULL,
    region NVARCHAR(50) NOT NULL,
    total DECIMAL(18, 2) NULL
)
GO
-- =============================================
-- Author:      reporting team
-- Description: rebuilds the daily totals
-- =============================================
CREATE OR ALTER PROCEDURE dbo.rebuild_daily_totals
    @from DATE,
    @to DATE
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @region NVARCHAR(50), @total DECIMAL(18, 2);
    DECLARE region_cursor CURSOR LOCAL FAST_FORWARD FOR
        SELECT r.name, SUM(s.amount)
        FROM dbo.sales s
        JOIN dbo.regions r ON r.id = s.region_id
        WHERE s.sold_at BETWEEN @from AND @to
        GROUP BY r.name;
    OPEN region_cursor;
    FETCH NEXT FROM region_cursor INTO @region, @total;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        INSERT INTO dbo.daily_totals (sale_day, region, total)
        VALUES (@from, @region, CASE WHEN @total < 0 THEN 0 ELSE @total END);
        FETCH NEXT FROM region_cursor INTO @region, @total;
    END;
    CLOSE region_cursor;
    DEALLOCATE region_cursor;
END
GO
CREATE FUNCTION dbo.region_share (@region NVARCHAR(50))
RETURNS DECIMAL(9, 4)
AS
BEGIN
    RETURN (SELECT SUM(total) FROM dbo.daily_totals WHERE region = @region)
         / NULLIF((SELECT SUM(total) FROM dbo.daily_totals), 0);
END
GO
CREATE VIEW dbo.v_region_totals
AS
SELECT region, SUM(total) AS total
FROM dbo.daily_totals WITH (NOLOCK)
GROUP BY region
GO
INSERT INTO dbo.audit_log (event, at)
SELECT 'rebuild', GETDATE()
UPDATE dbo.daily_totals SET total = 0 WHERE total IS NULL
DECLARE old_rows CURSOR FOR
    SELECT sale_day FROM dbo.daily_totals WHERE sale_day < '2020-01-01'
OPEN old_rows
FETCH NEXT FROM old_rows INTO @day
CLOSE old_rows
DEALLOCATE old_rows
GO 2
)sql";

// Mixes batches of one statement with a last batch of seven that has no semicolons, where the cuts
// must come from the way statements begin.
TEST(TSQLScript, ParsesADeploymentScriptStatementByStatement) {
  const NormalizedAST record = get_default_registry()->parse(kDeploymentScript, "sql server");
  // The four creates are the table, the procedure, the function and the view. What the procedure
  // holds, its cursor loop included, stays inside its create and is not listed. The last batch
  // gives insert, update, cursordef and cursorfetch; its OPEN, CLOSE and DEALLOCATE are dropped
  // without a warning, and GO 2 does not double anything.
  EXPECT_EQ(kinds(record),
            (std::vector<std::string>{"use", "set", "set", "ifblock", "create", "create", "create",
                                      "create", "insert", "update", "cursordef", "cursorfetch"}));
  EXPECT_EQ(codes(record), std::vector<std::string>{});
  EXPECT_EQ(record.raw_sql, kDeploymentScript);
}

TEST(TSQLParseWarnings, CarryTheFragmentAndTheGrammarsMessage) {
  // The statement is 15 + 250 + 1 = 266 characters long, past the 200 that a warning's fragment
  // may hold, and its open parenthesis makes the grammar complain.
  const std::string long_select = "SELECT * FROM (" + std::string(250, ' ') + ";";
  const NormalizedAST record = TSQLAdapter().parse("SELECT 1;\n" + long_select + "\nSELECT 2;");
  ASSERT_EQ(record.warnings.size(), 1u);
  const ParseWarning& warning = record.warnings[0];
  EXPECT_EQ(warning.code, "BATCH_PARSE_ERROR");
  EXPECT_TRUE(warning.message.starts_with("Failed to parse statement: ")) << warning.message;
  // The fragment starts at the failing statement, not at the start of the script, and is cut after
  // 200 characters. The semicolon lies beyond the cut, so this does not tell whether a fragment
  // includes it.
  EXPECT_EQ(warning.sql_fragment, long_select.substr(0, 200));
  // batch_error sets only the code, message and fragment, so position and severity keep their
  // defaults.
  EXPECT_FALSE(warning.position.has_value());
  EXPECT_EQ(warning.severity, WarningSeverity::WARNING);
}

// A procedure nested deeper than the block reader goes keeps what lies above that depth, and
// its warning names the depth, where the whole procedure was lost.
TEST(TSQLParseWarnings, NestingTooDeepKeepsTheRoutineToTheDepthRead) {
  // The INSERT stands above the nesting and the DELETE at its deepest point. The 25,000 IFs with
  // their BEGINs make 50,000 nested constructs, more than the 40000 levels named in the message;
  // the IFs alone would stay below it, so lowering the loop count can stop the test from reaching
  // the limit.
  std::string body = "INSERT INTO a (c) SELECT c FROM b;\n";
  for (int i = 0; i < 25'000; ++i) body += "IF @x = 1\nBEGIN\n";
  body += "DELETE FROM t;\n";
  for (int i = 0; i < 25'000; ++i) body += "END\n";
  const std::string sql = "CREATE PROCEDURE p @x INT AS\nBEGIN\n" + body + "END\nGO\n";
  // A reader that recurses once per level could exhaust an ordinary stack at this depth, so the
  // parse runs inside on_deep_stack and only its record comes back.
  const NormalizedAST record = ostrel::on_deep_stack([&] { return TSQLAdapter().parse(sql); });
  ASSERT_EQ(record.statements.size(), 1u);
  EXPECT_TRUE(record.statements[0]->is(sqlkit::exp::Create));
  // The limit must be reported once for the whole procedure, not once for each level beyond it.
  ASSERT_EQ(record.warnings.size(), 1u);
  EXPECT_EQ(record.warnings[0].code, "BATCH_PARSE_ERROR");
  EXPECT_NE(record.warnings[0].message.find("deeper than 40000 levels"), std::string::npos)
      << record.warnings[0].message;
}

TEST(TSQLParseWarnings, GoAfterAStatementOnItsLineEndsTheBatchQuietly) {
  // parse_script drops fragments made up only of GO lines through is_client_lines, before the
  // grammar could turn them into warnings.
  for (const char* script : {"SELECT 1;\nGO;GO", "SELECT 1; GO\nSELECT 2", "GO;"}) {
    const NormalizedAST record = TSQLAdapter().parse(script);
    EXPECT_EQ(codes(record), std::vector<std::string>{}) << script;
    // Checks the kind of each statement but not how many there are, so "GO;" may give an empty
    // list.
    for (const sqlkit::Expr* statement : record.statements) {
      EXPECT_TRUE(statement->is(sqlkit::exp::Select)) << script;
    }
  }
}

// The routine records come from the batches and tokens the statements are cut from: a counted
// GO ends a batch for both, and a batch the tokenizer cannot read gives no record.
TEST(TSQLRoutineRecords, ComeFromTheBatchesTheStatementsAreCutFrom) {
  // In the last batch the open string stops the tokenizer, so the routine finder is given the text
  // without tokens. RoutineRecords drops the records of every batch once the finder throws, so p
  // and q being present also shows that it did not throw on r.
  const NormalizedAST record = TSQLAdapter().parse(
      "CREATE PROC p @a INT AS SELECT 1;\nGO 5\nCREATE PROC q AS SELECT 2;\nGO\n"
      "CREATE PROC r AS SELECT 'open");
  EXPECT_EQ(kinds(record), (std::vector<std::string>{"create", "create"}));
  EXPECT_EQ(codes(record), std::vector<std::string>{"BATCH_PARSE_ERROR"});
  ASSERT_TRUE(record.extra.subprograms.has_value());
  std::vector<std::string> names;
  // A routine without a name becomes an empty string here, so it fails the comparison below
  // instead of going unnoticed.
  for (const auto& routine : *record.extra.subprograms) names.push_back(routine.name.value_or(""));
  EXPECT_EQ(names, (std::vector<std::string>{"p", "q"}));
}

// A routine's parameters are read from its tree; a record gives them only for a routine the
// grammar did not read.
TEST(TSQLRoutineRecords, GiveParametersOnlyWhereNoTreeHoldsThem) {
  // The parameters are kept or cleared per batch. In the first, one tree for one routine clears
  // those of p; in the second, FOOBAR keeps the grammar from giving a routine tree, so 0 trees for
  // 1 routine keeps those of q. Without the GO between them, 1 tree for 2 routines would keep @a
  // as well.
  const NormalizedAST record = TSQLAdapter().parse(
      "CREATE PROC p @a INT AS SELECT 1;\nGO\n"
      "CREATE PROCEDURE q @b INT WITH EXECUTE AS 'x', FOOBAR AS SELECT 1\nGO\n");
  ASSERT_TRUE(record.extra.subprograms.has_value());
  ASSERT_EQ(record.extra.subprograms->size(), 2u);
  // A missing list and an empty one both count as no parameters.
  EXPECT_TRUE(record.extra.subprograms->at(0)
                  .parameters.value_or(std::vector<protocol::ParameterMeta>{})
                  .empty());
  // The kept parameter arrives as a variable tied to its routine, with the @ removed. A size of
  // one shows that @a was not recorded too.
  ASSERT_TRUE(record.extra.pkg_variables.has_value());
  ASSERT_EQ(record.extra.pkg_variables->size(), 1u);
  EXPECT_EQ(record.extra.pkg_variables->front().subprogram, "q");
  EXPECT_EQ(record.extra.pkg_variables->front().name, "b");
}

TEST(TSQLRoutineRecords, AScriptWithoutRoutinesHasNone) {
  const NormalizedAST record = TSQLAdapter().parse("SELECT 1;\nSELECT 2;");
  EXPECT_EQ(kinds(record), (std::vector<std::string>{"select", "select"}));
  EXPECT_TRUE(record.warnings.empty());
  // merge_into still runs for such a script, but with no routine described it must leave every
  // part of `extra` unset.
  EXPECT_TRUE(record.extra.empty());
}

}  // namespace
}  // namespace ostrel::lineage::parser
