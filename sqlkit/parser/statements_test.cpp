/*
 * Checks the statement parsers by comparing a printed form of the syntax tree with an expected
 * text for each SQL input. The table-driven tests pass pairs of SQL and dump to expect_dumps,
 * where a parse error shows up as a text starting with "error: ". The dumps leave out empty and
 * false fields, so a missing field in an expected text does not tell those two apart. The fallback
 * tests at the end call parse_to_dump directly, because they also compare the diagnostics it
 * collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/dialect_settings/errors.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

using testing_util::DumpCase;
using testing_util::expect_dumps;
using testing_util::parse_to_dump;

// Covers the delimiters =, := and TO, which give the same EQ node, and the kind words SESSION,
// GLOBAL and LOCAL, which end up on the SetItem rather than in the assignment. The LOCAL case also
// pins the value conversion: the bare word y on the right becomes a Var, while x on the left stays
// a Column. Quoted values carry is_string and numbers do not.
TEST(Set, Assignments) {
  expect_dumps({
      {"SET x = 1",
       R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="1")))]))~"},
      {"SET x = 1, y = 'a'",
       R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="1"))), SetItem(this=EQ(this=Column(this=Identifier(this="y")), expression=Literal(this="a", is_string=true)))]))~"},
      {"SET SESSION x = 1",
       R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="1")), kind="SESSION")]))~"},
      {"SET GLOBAL x TO 2",
       R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="2")), kind="GLOBAL")]))~"},
      {"SET LOCAL x = y",
       R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Var(this="y")), kind="LOCAL")]))~"},
      {"SET @x = 1",
       R"~(Set(expressions=[SetItem(this=EQ(this=Parameter(this=Var(this="x")), expression=Literal(this="1")))]))~"},
      {"SET x = (SELECT 1)",
       R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Subquery(this=Select(expressions=[Literal(this="1")]))))]))~"},
      {"SET x := 1",
       R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="1")))]))~"},
      {"SET a.b = 'c'",
       R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="b"), table=Identifier(this="a")), expression=Literal(this="c", is_string=true)))]))~"},
  });
}

// A statement at SELECT is a query, but for `SELECT := ...`, where SELECT names a column.
TEST(StatementStart, SelectIsAQueryUnlessAssigned) {
  // In the second case SELECT is an ordinary Identifier on the left of a PropertyEQ, so the
  // keyword has to be checked against the token after it before a query is parsed.
  expect_dumps({
      {"SELECT a FROM t",
       R"~(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))))~"},
      {"SELECT := 1",
       R"~(PropertyEQ(this=Identifier(this="SELECT"), expression=Literal(this="1")))~"},
  });
}

// Characteristics become one Var for each comma-separated phrase, so the first case yields two.
// The SESSION case shows no global_ field because its value is false, which makes it print just
// like a plain SET TRANSACTION; the GLOBAL case prints the flag.
TEST(Set, Transactions) {
  expect_dumps({
      {"SET TRANSACTION ISOLATION LEVEL READ COMMITTED, READ ONLY",
       R"~(Set(expressions=[SetItem(expressions=[Var(this="ISOLATION LEVEL READ COMMITTED"), Var(this="READ ONLY")], kind="TRANSACTION")]))~"},
      {"SET SESSION TRANSACTION READ WRITE",
       R"~(Set(expressions=[SetItem(expressions=[Var(this="READ WRITE")], kind="TRANSACTION")]))~"},
      {"SET GLOBAL TRANSACTION ISOLATION LEVEL SERIALIZABLE",
       R"~(Set(expressions=[SetItem(expressions=[Var(this="ISOLATION LEVEL SERIALIZABLE")], kind="TRANSACTION", global_=true)]))~"},
  });
}

// The first word becomes the kind only if it is a known one. USE db has no kind and takes db as
// the table, and in the dotted case a moves to the db field while b is the table name.
TEST(Use, Kinds) {
  expect_dumps({
      {"USE db", R"~(Use(this=Table(this=Identifier(this="db"))))~"},
      {"USE ROLE r", R"~(Use(this=Table(this=Identifier(this="r")), kind=Var(this="ROLE")))~"},
      {"USE WAREHOUSE w",
       R"~(Use(this=Table(this=Identifier(this="w")), kind=Var(this="WAREHOUSE")))~"},
      {"USE a.b", R"~(Use(this=Table(this=Identifier(this="b"), db=Identifier(this="a"))))~"},
  });
}

// The pair FORMATTED a.b and extended.t matters most: a style word followed by a name is a style,
// but one followed by a dot is the first part of the name, which needs the cursor to step back.
// The SELECT case shows a nested statement as the target, and the last case shows the partition
// being read after the table.
TEST(Describe, Forms) {
  expect_dumps({
      {"DESCRIBE t", R"~(Describe(this=Table(this=Identifier(this="t"))))~"},
      {"DESC t", R"~(Describe(this=Table(this=Identifier(this="t"))))~"},
      {"DESCRIBE EXTENDED t",
       R"~(Describe(this=Table(this=Identifier(this="t")), style="EXTENDED"))~"},
      {"DESCRIBE FORMATTED a.b",
       R"~(Describe(this=Table(this=Identifier(this="b"), db=Identifier(this="a")), style="FORMATTED"))~"},
      {"DESCRIBE extended.t",
       R"~(Describe(this=Table(this=Identifier(this="t"), db=Identifier(this="extended"))))~"},
      {"DESCRIBE TABLE t", R"~(Describe(this=Table(this=Identifier(this="t")), kind="TABLE"))~"},
      {"DESCRIBE SELECT 1", R"~(Describe(this=Select(expressions=[Literal(this="1")])))~"},
      {"DESCRIBE t PARTITION(ds = '1')",
       R"~(Describe(this=Table(this=Identifier(this="t")), partition=Partition(expressions=[EQ(this=Column(this=Identifier(this="ds")), expression=Literal(this="1", is_string=true))])))~"},
  });
}

// The second case combines the list forms: a privilege with its own column list, a principal
// without a kind next to one with GROUP, and the trailing grant option. The comma inside (a, b)
// belongs to INSERT and does not start a new privilege. The third case shows a privilege name of
// several words.
TEST(Grant, Forms) {
  expect_dumps({
      {"GRANT SELECT ON TABLE t TO ROLE r",
       R"~(Grant(privileges=[GrantPrivilege(this=Var(this="SELECT"))], kind="TABLE", securable=Table(this=Identifier(this="t")), principals=[GrantPrincipal(this=Identifier(this="r"), kind="ROLE")]))~"},
      {"GRANT SELECT, INSERT (a, b) ON t TO u1, GROUP g WITH GRANT OPTION",
       R"~(Grant(privileges=[GrantPrivilege(this=Var(this="SELECT")), GrantPrivilege(this=Var(this="INSERT"), expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))])], securable=Table(this=Identifier(this="t")), principals=[GrantPrincipal(this=Identifier(this="u1")), GrantPrincipal(this=Identifier(this="g"), kind="GROUP")], grant_option=true))~"},
      {"GRANT ALL PRIVILEGES ON SCHEMA s TO u",
       R"~(Grant(privileges=[GrantPrivilege(this=Var(this="ALL PRIVILEGES"))], kind="SCHEMA", securable=Table(this=Identifier(this="s")), principals=[GrantPrincipal(this=Identifier(this="u"))]))~"},
  });
}

// REVOKE reuses the privilege and principal nodes of GRANT. The grant option stands in front of
// the privileges here, and the dump must still list SELECT as the only privilege. CASCADE and
// RESTRICT share the cascade field, which holds the word itself.
TEST(Revoke, Forms) {
  expect_dumps({
      {"REVOKE SELECT ON TABLE t FROM ROLE r",
       R"~(Revoke(privileges=[GrantPrivilege(this=Var(this="SELECT"))], kind="TABLE", securable=Table(this=Identifier(this="t")), principals=[GrantPrincipal(this=Identifier(this="r"), kind="ROLE")]))~"},
      {"REVOKE GRANT OPTION FOR SELECT ON t FROM u CASCADE",
       R"~(Revoke(privileges=[GrantPrivilege(this=Var(this="SELECT"))], securable=Table(this=Identifier(this="t")), principals=[GrantPrincipal(this=Identifier(this="u"))], grant_option=true, cascade="CASCADE"))~"},
      {"REVOKE SELECT ON t FROM u RESTRICT",
       R"~(Revoke(privileges=[GrantPrivilege(this=Var(this="SELECT"))], securable=Table(this=Identifier(this="t")), principals=[GrantPrincipal(this=Identifier(this="u"))], cascade="RESTRICT"))~"},
  });
}

// COMMIT AND NO CHAIN prints like a plain COMMIT because its chain value is false and false is not
// dumped. The READ WRITE case checks that words are joined within a mode and that the comma
// separates modes. Both savepoint spellings, with and without the word SAVEPOINT, fill the same
// field.
TEST(Transaction, BeginCommitRollback) {
  expect_dumps({
      {"BEGIN", R"~(Transaction())~"},
      {"BEGIN TRANSACTION", R"~(Transaction())~"},
      {"BEGIN DEFERRED TRANSACTION", R"~(Transaction(this="DEFERRED"))~"},
      {"BEGIN WORK", R"~(Transaction())~"},
      {"BEGIN READ WRITE, ISOLATION LEVEL SERIALIZABLE",
       R"~(Transaction(modes=["READ WRITE", "ISOLATION LEVEL SERIALIZABLE"]))~"},
      {"COMMIT", R"~(Commit())~"},
      {"COMMIT WORK", R"~(Commit())~"},
      {"COMMIT AND CHAIN", R"~(Commit(chain=true))~"},
      {"COMMIT AND NO CHAIN", R"~(Commit())~"},
      {"ROLLBACK", R"~(Rollback())~"},
      {"ROLLBACK TO SAVEPOINT s", R"~(Rollback(savepoint=Identifier(this="s")))~"},
      {"ROLLBACK TRANSACTION TO sp", R"~(Rollback(savepoint=Identifier(this="sp")))~"},
  });
}

// TABLE is required after UNCACHE, and the last case pins the exact error text for leaving it out.
// The options list in the LAZY case is flat: the key comes first and the value second.
TEST(Cache, CacheAndUncache) {
  expect_dumps({
      {"CACHE TABLE t", R"~(Cache(this=Table(this=Identifier(this="t"))))~"},
      {"CACHE LAZY TABLE t OPTIONS('storageLevel' = 'DISK_ONLY') AS SELECT 1",
       R"~(Cache(this=Table(this=Identifier(this="t")), lazy=true, options=[Literal(this="storageLevel", is_string=true), Literal(this="DISK_ONLY", is_string=true)], expression=Select(expressions=[Literal(this="1")])))~"},
      {"CACHE TABLE t AS SELECT * FROM s",
       R"~(Cache(this=Table(this=Identifier(this="t")), expression=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="s"))))))~"},
      {"UNCACHE TABLE t", R"~(Uncache(this=Table(this=Identifier(this="t"))))~"},
      {"UNCACHE TABLE IF EXISTS t",
       R"~(Uncache(this=Table(this=Identifier(this="t")), exists=true))~"},
      {"UNCACHE t", R"~(error: Expecting TABLE after UNCACHE)~"},
  });
}

// The target may be a number or a string, and the kind is printed as a Var only when the statement
// names one.
TEST(Kill, Kinds) {
  expect_dumps({
      {"KILL 123", R"~(Kill(this=Literal(this="123")))~"},
      {"KILL QUERY 'abc'",
       R"~(Kill(this=Literal(this="abc", is_string=true), kind=Var(this="QUERY")))~"},
      {"KILL CONNECTION 5", R"~(Kill(this=Literal(this="5"), kind=Var(this="CONNECTION")))~"},
  });
}

// Goes through the target kinds, the style options and the inner expressions. Names after TABLES
// IN and DATABASE are printed as db, unlike those after TABLE and CLUSTER. In the statistics cases
// the keyword becomes the kind, so COMPUTE and ESTIMATE differ only there. A style that takes a
// number is printed as one option text, BUFFER_USAGE_LIMIT 100, and 10 BUCKETS is likewise a
// single text inside AnalyzeWith.
TEST(Analyze, Forms) {
  expect_dumps({
      {"ANALYZE", R"~(Analyze())~"},
      {"ANALYZE t", R"~(Analyze(this=Table(this=Identifier(this="t"))))~"},
      {"ANALYZE TABLE t COMPUTE STATISTICS",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeStatistics(kind="COMPUTE")))~"},
      {"ANALYZE TABLE t COMPUTE STATISTICS NOSCAN",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeStatistics(kind="COMPUTE", this="NOSCAN")))~"},
      {"ANALYZE TABLE t COMPUTE STATISTICS FOR ALL COLUMNS",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeStatistics(kind="COMPUTE", this="FOR ALL COLUMNS")))~"},
      {"ANALYZE TABLE t COMPUTE STATISTICS FOR COLUMNS a, b",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeStatistics(kind="COMPUTE", this="FOR COLUMNS", expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))])))~"},
      {"ANALYZE TABLE t PARTITION(ds = '1') COMPUTE DELTA STATISTICS",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), partition=Partition(expressions=[EQ(this=Column(this=Identifier(this="ds")), expression=Literal(this="1", is_string=true))]), expression=AnalyzeStatistics(kind="COMPUTE", option="DELTA")))~"},
      {"ANALYZE TABLES IN db COMPUTE STATISTICS",
       R"~(Analyze(kind="TABLES IN", this=Table(db=Identifier(this="db")), expression=AnalyzeStatistics(kind="COMPUTE")))~"},
      {"ANALYZE VERBOSE t",
       R"~(Analyze(this=Table(this=Identifier(this="t")), options=["VERBOSE"]))~"},
      {"ANALYZE TABLE t ESTIMATE STATISTICS SAMPLE 5 PERCENT",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeStatistics(kind="ESTIMATE", expressions=[AnalyzeSample(kind="PERCENT", sample=Literal(this="5"))])))~"},
      {"ANALYZE TABLE t UPDATE HISTOGRAM ON a, b WITH 10 BUCKETS",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeHistogram(this="UPDATE", expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))], expression=AnalyzeWith(expressions=["10 BUCKETS"]))))~"},
      {"ANALYZE TABLE t DROP HISTOGRAM ON a",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeHistogram(this="DROP", expressions=[Column(this=Identifier(this="a"))])))~"},
      {"ANALYZE TABLE t VALIDATE STRUCTURE CASCADE FAST",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeValidate(kind="STRUCTURE", this="CASCADE FAST")))~"},
      {"ANALYZE TABLE t LIST CHAINED ROWS INTO x",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeListChainedRows(expression=Into(this=Table(this=Identifier(this="x"))))))~"},
      {"ANALYZE TABLE t DELETE SYSTEM STATISTICS",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), expression=AnalyzeDelete(kind="SYSTEM")))~"},
      {"ANALYZE DATABASE db",
       R"~(Analyze(kind="DATABASE", this=Table(db=Identifier(this="db"))))~"},
      {"ANALYZE CLUSTER c", R"~(Analyze(kind="CLUSTER", this=Table(this=Identifier(this="c"))))~"},
      {"ANALYZE TABLE t SUBPARTITION (x)",
       R"~(Analyze(kind="TABLE", this=Table(this=Identifier(this="t")), partition=Partition(expressions=[Column(this=Identifier(this="x"))], subpartition=true)))~"},
      {"ANALYZE BUFFER_USAGE_LIMIT 100 t",
       R"~(Analyze(this=Table(this=Identifier(this="t")), options=["BUFFER_USAGE_LIMIT 100"]))~"},
  });
}

// The argument is parsed as an ordinary expression: a bare name is a Column, an assignment is an
// EQ, and a call to an unknown function is an Anonymous node that keeps its name.
TEST(Pragma, Forms) {
  expect_dumps({
      {"PRAGMA foo", R"~(Pragma(this=Column(this=Identifier(this="foo"))))~"},
      {"PRAGMA foo = 1",
       R"~(Pragma(this=EQ(this=Column(this=Identifier(this="foo")), expression=Literal(this="1"))))~"},
      {"PRAGMA table_info(t)",
       R"~(Pragma(this=Anonymous(this="table_info", expressions=[Column(this=Identifier(this="t"))])))~"},
  });
}

// The messages are compared word for word, including the Python class and token notation of the
// reference, so a change in wording fails here. KILL without a target fails on the required field
// of the node, while USE fails earlier, in the table parser, and reports the end of input as a
// SENTINEL token.
TEST(StatementErrors, AsTheReferenceReports) {
  expect_dumps({
      {"KILL",
       "error: Required keyword: 'this' missing for <class 'sqlglot.expressions.ddl.Kill'>"},
      {"USE",
       "error: Expected table name but got <Token token_type: TokenType.SENTINEL, text: "
       "SENTINEL, line: 1, col: 1, start: 0, end: 0, comments: []>"},
  });
  // An empty privilege list is not a parse error: the reference's var() refuses the empty name.
  EXPECT_THROW(parse_to_dump("GRANT"), ValueError);
}

// Each input starts like a supported statement but has a part the parser does not model. The
// result must be a Command that keeps the keyword and the remaining text, together with one logged
// message. For SET, GRANT, REVOKE and ANALYZE the rest is raw text with its leading space, while
// SHOW stores a string Literal without it.
TEST(StatementCommandFallback, LogsTheUnsupportedStatement) {
  // Starts with the quote that closes the statement text; the opening quote is added where the
  // message is put together below.
  const char* suffix = "' contains unsupported syntax. Falling back to parsing as a 'Command'.";
  struct Case {
    const char* sql;
    const char* expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"SET x", R"~(Command(this="SET", expression=" x"))~"},
           {"SET NAMES utf8", R"~(Command(this="SET", expression=" NAMES utf8"))~"},
           {"SHOW TABLES",
            R"~(Command(this="SHOW", expression=Literal(this="TABLES", is_string=true)))~"},
           {"GRANT SELECT ON *.* TO u",
            R"~(Command(this="GRANT", expression=" SELECT ON *.* TO u"))~"},
           {"GRANT USAGE ON DATABASE d TO u extra",
            R"~(Command(this="GRANT", expression=" USAGE ON DATABASE d TO u extra"))~"},
           {"REVOKE SELECT ON t TO u",
            R"~(Command(this="REVOKE", expression=" SELECT ON t TO u"))~"},
           {"ANALYZE TABLE t PARTITION x",
            R"~(Command(this="ANALYZE", expression=" TABLE t PARTITION x"))~"},
       }) {
    // Declared inside the loop so that each case starts with an empty list and the comparison
    // below proves that exactly one message was logged for it.
    std::vector<std::string> diagnostics;
    // The SQL is streamed into the failure output, since all cases share this one line.
    EXPECT_EQ(parse_to_dump(c.sql, &diagnostics), c.expected) << c.sql;
    EXPECT_EQ(diagnostics, std::vector<std::string>{"'" + std::string(c.sql) + suffix}) << c.sql;
  }
}

// Two statements in one input are parsed independently: the first keeps its full tree although the
// second becomes a Command. The dumps are joined by a line break in source order.
TEST(StatementCommandFallback, OnlyTheFailingStatementFallsBack) {
  std::vector<std::string> diagnostics;
  EXPECT_EQ(
      parse_to_dump("SET x = 1; SET y", &diagnostics),
      R"~(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="1")))]))~"
      "\n"
      R"~(Command(this="SET", expression=" y"))~");
  // The message quotes only the second statement, without the semicolon or the space before it, so
  // the logged text must be cut at the statement's own bounds.
  EXPECT_EQ(diagnostics, std::vector<std::string>{
                             "'SET y' contains unsupported syntax. Falling back to parsing as a "
                             "'Command'."});
}

}  // namespace
}  // namespace sqlkit
