/*
 * Exercises the T-SQL style from its smallest step to the whole parse: header parameters, a script
 * with two routines, body statements and the two text probes. Most tests are tables of input and
 * expected output, and each failure prints the input that caused it. The static steps are called
 * directly on small texts, while the parse test checks that their results come together in one
 * result object.
 */
#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

using Texts = std::vector<std::string>;

// Tokenizes a header and flattens its parameters to "name:direction:type;" each, so that a case is
// a pair of strings. "@a INT" gives "a:IN:INT;", and a header without parameters gives an empty
// string.
std::string params_of(std::string_view header) {
  std::vector<sqlkit::Token> tokens = sqlkit::tokenize(header, "tsql");
  std::string out;
  for (const TsqlParameter& p : TsqlParser::parse_tsql_params(tokens)) {
    out += p.name + ":" + p.direction + ":" + p.data_type + ";";
  }
  return out;
}

// The defaults are chosen to hold what could end a parameter too early: a comma inside a literal,
// and the parentheses of GETDATE(). In both cases the next parameter must still be found.
TEST(TsqlStyle, ParametersReadTypeDirectionAndSkipDefaults) {
  const std::pair<std::string, std::string> cases[] = {
      {"@a INT, @b VARCHAR(50) OUTPUT", "a:IN:INT;b:OUT:VARCHAR(50);"},
      {"@d DECIMAL(10, 2) = 0", "d:IN:DECIMAL(10,2);"},
      {"@s VARCHAR(10) = 'a,b', @t INT", "s:IN:VARCHAR(10);t:IN:INT;"},
      {"@d DATETIME = GETDATE(), @x INT", "d:IN:DATETIME;x:IN:INT;"},
      {"@t dbo.OrderList READONLY", "t:IN:dbo.OrderList;"},
      {"@p INT OUTPUT = 0", "p:OUT:INT;"},
      // The list's closing parenthesis ends the last type.
      {"(@a INT) RETURNS INT", "a:IN:INT;"},
      {"(@a INT, @b INT)", "a:IN:INT;b:IN:INT;"},
      {"WITH RECOMPILE", ""},
  };
  for (const auto& [header, expected] : cases) EXPECT_EQ(params_of(header), expected) << header;
}

TEST(TsqlStyle, RoutinesAreDescribedAndReplacedByMarkers) {
  TsqlParser parser;
  // Three batches, the first without a routine. It must come through unchanged, while each of the
  // other two shrinks to its marker.
  StyleParseResult result = parser.parse(
      "SELECT 0;\nGO\nCREATE OR ALTER PROC [dbo].[usp_load] @d DATE, @n INT OUTPUT AS\n"
      "BEGIN\n  CREATE TABLE #t (a INT);\n  INSERT INTO #t SELECT a FROM s WHERE d = @d;\nEND\n"
      "GO\nCREATE FUNCTION f(@a INT) RETURNS INT AS BEGIN RETURN @a END\n",
      "tsql");
  EXPECT_EQ(
      result.working_sql,
      "SELECT 0;\n;\n-- stripped T-SQL PROCEDURE dbo.usp_load\n;\n-- stripped T-SQL FUNCTION f");
  // Stops the test when the count is wrong, because the lines below index into the list.
  ASSERT_EQ(result.subprograms.size(), 2u);
  EXPECT_EQ(
      protocol::to_json(result.subprograms[0]).dump(),
      R"j({"name":"dbo.usp_load","kind":"PROCEDURE","parameters":[{"name":"d","direction":"IN","data_type":"DATE"},{"name":"n","direction":"OUT","data_type":"INT"}]})j");
  // Variables run through all routines in order: index 0 is @d and index 1 is @n, both of
  // dbo.usp_load.
  EXPECT_EQ(
      protocol::to_json(result.pkg_variables[1]).dump(),
      R"j({"name":"n","direction":"OUT","data_type":"INT","subprogram":"dbo.usp_load","package":""})j");
  // CREATE TABLE #t inside the body ends no routine: the INSERT after it is still found.
  EXPECT_EQ(result.extra_statements,
            (Texts{"CREATE TABLE #t (a INT);", "INSERT INTO #t SELECT a FROM s WHERE d = @d;"}));
}

// In the TRY case, BEGIN TRY and IF come off the front, the SELECT inside the parentheses is
// passed over as part of the condition, and UPDATE starts the statement. The top-level ELSE then
// splits off the DELETE. SET, DECLARE, EXEC, RETURN and transaction statements are expected to
// vanish.
TEST(TsqlStyle, BodyStatementsInsideControlFlowBlocksAreReturned) {
  const std::pair<std::string, Texts> cases[] = {
      {"BEGIN SELECT a FROM t; END", {"SELECT a FROM t;"}},
      {"SET NOCOUNT ON; INSERT INTO t SELECT * FROM s; UPDATE t SET x = 1",
       {"INSERT INTO t SELECT * FROM s;", "UPDATE t SET x = 1;"}},
      {"SET NOCOUNT ON; IF @x = 1 BEGIN UPDATE t SET a = 1; END; DELETE FROM t",
       {"UPDATE t SET a = 1;", "DELETE FROM t;"}},
      {"BEGIN TRY IF EXISTS (SELECT 1 FROM s) UPDATE t SET a = 1 ELSE DELETE FROM t; END TRY "
       "BEGIN CATCH INSERT INTO log VALUES (1); END CATCH",
       {"UPDATE t SET a = 1;", "DELETE FROM t;", "INSERT INTO log VALUES (1);"}},
      {"WHILE (SELECT COUNT(*) FROM q) > 0 BEGIN DELETE TOP (1) FROM q; END",
       {"DELETE TOP (1) FROM q;"}},
      {"BEGIN TRAN; UPDATE t SET a = 1; COMMIT", {"UPDATE t SET a = 1;"}},
      {"SELECT 'it''s; fine'; SELECT 2", {"SELECT 'it''s; fine';", "SELECT 2;"}},
      {"DECLARE @a INT; EXEC p; RETURN", {}},
      {"BEGIN END", {}},
  };
  for (const auto& [body, expected] : cases) {
    EXPECT_EQ(TsqlParser::extract_body_dml(body), expected) << body;
  }
}

// The parse skips the routine finder where its probe misses: the probe must hit wherever the
// finder would find something.
TEST(TsqlStyleProbes, HitWhereverRoutinesAreFound) {
  struct ProbeCase {
    std::string_view sql;
    // The probe's expected answer, not whether a routine exists: the last row expects true though
    // it defines none.
    bool routines;
  };
  // The first row shows that only whole words count, since "procs" and "functions" must not hit.
  const ProbeCase cases[] = {
      {"INSERT INTO t SELECT a FROM s GROUP BY a;\nUPDATE t SET goal = 1, procs = 2, functions = "
       "3;",
       false},
      {"SELECT 1\ngo;\nSELECT 2", false},
      {"CREATE OR ALTER PROC [dbo].[p] AS SELECT 1", true},
      {"CREATE procedure p AS SELECT 1", true},
      {"create function f() returns int as begin return 1 end", true},
      {"CREATE TRIGGER tr ON t AFTER INSERT AS SELECT 1\nGO\nSELECT 2", true},
      // Text outside ASCII may case-map to a keyword: always read.
      {"SELECT N'\xc3\xa9' AS x", true},
  };
  for (const ProbeCase& c : cases) {
    EXPECT_EQ(TsqlParser::may_hold_routines(c.sql), c.routines) << c.sql;
    // Checked in one direction only. A no from the probe has to mean that the finder returns
    // nothing, while a yes promises nothing.
    if (!c.routines) {
      EXPECT_TRUE(TsqlParser::find_procedures(c.sql).empty()) << c.sql;
    }
  }
}

// One hit for each half of the pattern: the GO line, then a variable with its type. The second
// shows that a script needs no routine to be accepted.
TEST(TsqlStyle, ContentProbe) {
  TsqlParser parser;
  EXPECT_TRUE(parser.can_handle("select 1\nGO\n"));
  EXPECT_TRUE(parser.can_handle("DECLARE @n INT;"));
  EXPECT_FALSE(parser.can_handle("SELECT a FROM t WHERE b = 1"));
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
