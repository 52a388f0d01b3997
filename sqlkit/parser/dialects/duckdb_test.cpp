// DuckDB's grammar: each case's tree is the reference's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {
namespace {

// Pins the trees that the DuckDB grammar builds by comparing their printed form with stored text.
// The table test passes each SQL string through dump, which parses it under the "duckdb" name and
// joins the printed statements, then compares the whole string. The other two tests call parse
// directly, because what they check is not in a tree: one reads the warning collected while
// parsing, the other the error that is thrown. No state is shared beyond the constant case table,
// so the tests can run in any order.
struct Case {
  // Raw string literals hold the SQL, so quotes inside it need no escapes. The pointers refer to
  // literals, which live as long as the program, so nothing has to free them.
  const char* sql;
  // Compared character for character, so argument order and spacing count as well as structure.
  // Numbers and strings differ by a flag: 1 prints as Literal(this="1"), while 'x' prints as
  // Literal(this="x", is_string=true). A false value is left out of the print, which is why
  // LIST_REVERSE_SORT expects asc=Boolean() with nothing between the parentheses.
  const char* tree;
};

// Prefix aliases, lambdas, operators, MAP literals, parameters, the DuckDB statements and the
// FUNCTIONS builders.
const Case
    kCases
        [] =
            {
                {R"sql(SELECT foo /* a */: 1 /* b */, bar: x + 1)sql",
                 R"sql(Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="foo")), Alias(this=Add(this=Column(this=Identifier(this="x")), expression=Literal(this="1")), alias=Identifier(this="bar"))]))sql"},
                {R"sql(SELECT * FROM r: range(10), v: (VALUES (42)))sql",
                 R"sql(Select(expressions=[Star()], from_=From(this=Table(this=GenerateSeries(start=Literal(this="0"), end=Literal(this="10"), is_end_exclusive=true), alias=TableAlias(this=Identifier(this="r")))), joins=[Join(this=Values(expressions=[Tuple(expressions=[Literal(this="42")])], alias=TableAlias(this=Identifier(this="v"))))]))sql"},
                {R"sql(SELECT LIST_TRANSFORM(l, LAMBDA x, y : x + y))sql",
                 R"sql(Select(expressions=[Transform(this=Column(this=Identifier(this="l")), expression=Lambda(this=Add(this=Identifier(this="x"), expression=Identifier(this="y")), expressions=[Identifier(this="x"), Identifier(this="y")], colon=true))]))sql"},
                {R"sql(SELECT #2 AS a FROM t)sql",
                 R"sql(Select(expressions=[Alias(this=PositionalColumn(this=Literal(this="2")), alias=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))))sql"},
                {R"sql(SELECT 2 ** 3, 2 ^ 3, a ~ 'x', a && b, a ^@ 'x', @a)sql",
                 R"sql(Select(expressions=[Pow(this=Literal(this="2"), expression=Literal(this="3")), Pow(this=Literal(this="2"), expression=Literal(this="3")), RegexpFullMatch(this=Column(this=Identifier(this="a")), expression=Literal(this="x", is_string=true)), ArrayOverlaps(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b"))), StartsWith(this=Column(this=Identifier(this="a")), expression=Literal(this="x", is_string=true)), Abs(this=Column(this=Identifier(this="a")))]))sql"},
                {R"sql(SELECT MAP {'x': 1}, MAP([1], [2]))sql",
                 R"sql(Select(expressions=[ToMap(this=Struct(expressions=[PropertyEQ(this=Literal(this="x", is_string=true), expression=Literal(this="1"))])), Map(keys=Array(expressions=[Literal(this="1")]), values=Array(expressions=[Literal(this="2")]))]))sql"},
                {R"sql(SELECT 1 WHERE x > $1 AND y = $name)sql",
                 R"sql(Select(expressions=[Literal(this="1")], where=Where(this=And(this=GT(this=Column(this=Identifier(this="x")), expression=Placeholder(this="1")), expression=EQ(this=Column(this=Identifier(this="y")), expression=Placeholder(this="name"))))))sql"},
                {R"sql(ATTACH IF NOT EXISTS 'file.db' AS db (TYPE sqlite, READ_ONLY))sql", R"sql(Attach(this=Alias(this=Literal(this="file.db", is_string=true), alias=Identifier(this="db")), exists=true, expressions=[AttachOption(this=Var(this="TYPE"), expression=Identifier(this="sqlite")), AttachOption(this=Var(this="READ_ONLY"))]))sql"},
                {R"sql(DETACH DATABASE IF EXISTS db)sql",
                 R"sql(Detach(this=Var(this="db"), exists=true))sql"},
                {R"sql(FORCE INSTALL httpfs FROM 'https://extensions.duckdb.org')sql",
                 R"sql(Install(this=Identifier(this="httpfs"), from_=Literal(this="https://extensions.duckdb.org", is_string=true), force=true))sql"},
                {R"sql(FORCE CHECKPOINT db)sql",
                 R"sql(Command(this="FORCE", expression=" CHECKPOINT db"))sql"},
                {R"sql(SHOW ALL TABLES)sql", R"sql(Show(this="ALL TABLES"))sql"},
                {R"sql(SHOW TABLES FROM db.main)sql",
                 R"sql(Show(this="TABLES", from_=Table(this=Identifier(this="main"), db=Identifier(this="db"))))sql"},
                {R"sql(SET VARIABLE x = 1)sql",
                 R"sql(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="1")), kind="VARIABLE")]))sql"},
                {R"sql(CREATE TABLE t (a STRUCT(b INT), c DECIMAL, d TEXT(10)))sql",
                 R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="STRUCT", expressions=[ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"))], nested=true)), ColumnDef(this=Identifier(this="c"), kind=DataType(this="DECIMAL", expressions=[DataTypeParam(this=Literal(this="18")), DataTypeParam(this=Literal(this="3"))])), ColumnDef(this=Identifier(this="d"), kind=DataType(this="TEXT"))]), kind="TABLE"))sql"},
                {R"sql(SELECT * FROM t USING SAMPLE 10 ROWS)sql",
                 R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), sample=TableSample(method=Var(this="RESERVOIR"), size=Literal(this="10"))))sql"},
                {R"sql(SELECT * FROM t TABLESAMPLE 10%)sql",
                 R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), sample=TableSample(method=Var(this="SYSTEM"), percent=Literal(this="10"))))))sql"},
                {R"sql(SELECT x -> '/a/0', JSON_EXTRACT_STRING(x, '$.a'))sql",
                 R"sql(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), expression=Literal(this="/a/0", is_string=true)), JSONExtractScalar(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a")]))]))sql"},
                {R"sql(CREATE FUNCTION f(a) AS TABLE SELECT a)sql",
                 R"sql(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), expressions=[Identifier(this="a")], wrapped=true), kind="FUNCTION", expression=Select(expressions=[Column(this=Identifier(this="a"))]), properties=Properties(expressions=[ReturnsProperty(this=Schema(this=Var(this="TABLE")), is_table=true)])))sql"},
                {R"sql(SELECT DATE_DIFF('day', a, b), RANGE(3), GENERATE_SERIES(1, 3), EPOCH_MS(x), MAKE_TIMESTAMP(x))sql", R"sql(Select(expressions=[DateDiff(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a")), unit=Var(this="DAY")), GenerateSeries(start=Literal(this="0"), end=Literal(this="3"), is_end_exclusive=true), GenerateSeries(start=Literal(this="1"), end=Literal(this="3")), UnixToTime(this=Column(this=Identifier(this="x")), scale=Literal(this="3")), UnixToTime(this=Column(this=Identifier(this="x")), scale=Literal(this="6"))]))sql"},
                {R"sql(SELECT LIST_REVERSE_SORT(x), GET_BIT(a, 1), ENCODE(x), ANY_VALUE(x), XOR(a, b), SHA256(x))sql",
                 R"sql(Select(expressions=[SortArray(this=Column(this=Identifier(this="x")), asc=Boolean()), Getbit(this=Column(this=Identifier(this="a")), expression=Literal(this="1"), zero_is_msb=true), Encode(this=Column(this=Identifier(this="x")), charset=Literal(this="utf-8", is_string=true)), IgnoreNulls(this=AnyValue(this=Column(this=Identifier(this="x")))), BitwiseXor(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b"))), SHA2(this=Column(this=Identifier(this="x")), length=Literal(this="256"))]))sql"},
                {R"sql(SELECT REGEXP_EXTRACT(a, 'p', 1), REGEXP_REPLACE(a, 'p', 'r'), STRFTIME(x, '%Y'), STRPTIME(x, '%d'))sql",
                 R"sql(Select(expressions=[RegexpExtract(this=Column(this=Identifier(this="a")), expression=Literal(this="p", is_string=true), group=Literal(this="1"), null_if_pos_overflow=true), RegexpReplace(this=Column(this=Identifier(this="a")), expression=Literal(this="p", is_string=true), replacement=Literal(this="r", is_string=true), single_replace=true), TimeToStr(this=Column(this=Identifier(this="x")), format=Literal(this="%Y", is_string=true)), StrToTime(this=Column(this=Identifier(this="x")), format=Literal(this="%d", is_string=true))]))sql"},
                {R"sql(SELECT LISTAGG(x, ','), DATE_TRUNC('day', x), LIST_PREPEND(1, l))sql", R"sql(Select(expressions=[GroupConcat(this=Column(this=Identifier(this="x")), separator=Literal(this=",", is_string=true)), TimestampTrunc(this=Column(this=Identifier(this="x")), unit=Var(this="DAY")), ArrayPrepend(this=Column(this=Identifier(this="l")), expression=Literal(this="1"))]))sql"},
};

// Turns a script into one string, with the statements in source order and a line break between
// them. The text is built while the parse result is still in scope, so the returned string does
// not depend on the tree nodes.
std::string dump(std::string_view sql) {
  // No error level is passed, so bad syntax surfaces as a ParseError, the behaviour the last test
  // relies on. The exception is not caught here and goes on to the caller.
  ParseResult result = parse(sql, "duckdb");
  std::string out;
  for (const Expr* statement : result.statements) {
    // The separator depends on the text so far, not on the statement's position. A printed
    // statement followed by a null one ends in a line break, whereas a null one that comes first
    // leaves no trace, as out is still empty when the next is added.
    if (!out.empty()) out += "\n";
    // A statement can be null, so the pointer is tested before dump is called on it; a null one
    // adds empty text.
    out += statement != nullptr ? statement->dump() : "";
  }
  return out;
}

// Walks the whole table in one test. To cover more syntax, add a row to the table; no code here
// has to change. An exception thrown for one row leaves the loop, so the rows after it are not
// checked in that run.
TEST(DuckDBParserTest, TreesMatchTheReference) {
  for (const Case& c : kCases) {
    // EXPECT lets the loop go on after a mismatch, so one run reports all differing rows. The SQL
    // is streamed into the message because the line number is the same for each row. The left side
    // is a std::string, so the comparison is by content, not by pointer.
    EXPECT_EQ(dump(c.sql), c.tree) << c.sql;
  }
}

// FORCE is only followed by INSTALL; anything else stays a command, with the reference's warning.
TEST(DuckDBParserTest, ForceCheckpointFallsBackToCommand) {
  std::vector<std::string> logged;
  // The tree for this input is already in the case table; this call passes WARN and a vector so
  // that the message can be checked too.
  ParseResult result = parse("FORCE CHECKPOINT db", "duckdb", ErrorLevel::WARN, &logged);
  // ASSERT ends the test on a wrong count, which keeps the index below from reading past an empty
  // vector.
  ASSERT_EQ(result.statements.size(), 1u);
  // The key is the lower-case form of the node name, so "command" here matches what dump prints as
  // Command.
  EXPECT_EQ(result.statements[0]->key(), "command");
  // Comparing whole vectors checks the count as well as the wording: a missing message or a second
  // one fails. The two adjacent literals join into a single string, so the vector holds one
  // element.
  EXPECT_EQ(logged, std::vector<std::string>{"'FORCE CHECKPOINT db' contains unsupported syntax. "
                                             "Falling back to parsing as a 'Command'."});
}

// A statement's SELECT followed by a colon is a prefix alias to DuckDB, however it ends.
TEST(DuckDBParserTest, SelectBeforeAColonIsReadAsAPrefixAlias) {
  try {
    parse("SELECT: 1", "duckdb");
    // Reached only if parse returns normally. FAIL then records the failure and leaves the test,
    // so a silent success cannot pass.
    FAIL() << "parsed";
  } catch (const ParseError& e) {
    // Copied into a std::string so that it can be searched and cut.
    const std::string message = e.what();
    // Only the first line is compared, which keeps whatever follows it out of the check. Without a
    // line break, find gives npos and substr returns the whole message. Column 6 is the last
    // letter of SELECT, counting from 1; the colon stands at column 7.
    EXPECT_EQ(message.substr(0, message.find('\n')),
              "Required keyword: 'this' missing for <class 'sqlglot.expressions.core.Alias'>. "
              "Line 1, Col: 6.");
  }
}

}  // namespace
}  // namespace sqlkit
