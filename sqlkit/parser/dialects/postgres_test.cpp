// PostgreSQL's and Redshift's grammars: each case's trees are the reference's.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/parser/dialects/redshift.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

// One row of the table that drives the tree comparison. A row runs through the public parse
// function with the dialect's name, so it covers the tokenizer, the inherited tables and the
// dialect's rules together, not a single builder alone. To cover a new rule, add a row; no test
// code has to change.
struct Case {
  // Passed to parse as the dialect name. Postgres and Redshift rows share the table because
  // Redshift builds on the Postgres grammar, so one change to the Postgres rules can alter the
  // trees of both.
  const char* dialect;
  // A row may hold a whole statement or a bare expression: x -> 'a' ->> 0 and CAST(x AS sch.udt)
  // are parsed without a SELECT around them.
  const char* sql;
  // Compared as exact text, so field order, spacing and quoting all count. Unset fields do not
  // appear: `%s` is expected as Placeholder(), and an OUT parameter shows output=true with no
  // input_ or variadic. Quoted strings carry is_string=true, which is what separates '0' from 0 in
  // the REGEXP_REPLACE row.
  const char* trees;  // one dump per statement, a line each
};

// The dumps are long single lines: the table is laid out by hand.
// clang-format off
const Case kCases[] = {
    {"postgres", R"sql(SELECT $1, %s, %(name)s, ?)sql",
     R"sql(Select(expressions=[Parameter(this=Literal(this="1")), Placeholder(), Placeholder(this=Identifier(this="name")), Placeholder(jdbc=true)]))sql"},
    {"postgres", R"sql(x -> 'a' ->> 0)sql",
     R"sql(JSONExtractScalar(this=JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a")]), only_json_types=true), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathSubscript(this="0")]), only_json_types=true))sql"},
    {"postgres", R"sql(SELECT a && b, x @@ y, 2 # 3, ~x, 2 ^ 3 ^ 2)sql",
     R"sql(Select(expressions=[ArrayOverlaps(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b"))), MatchAgainst(this=Column(this=Identifier(this="y")), expressions=[Column(this=Identifier(this="x"))]), BitwiseXor(this=Literal(this="2"), expression=Literal(this="3")), BitwiseNot(this=Column(this=Identifier(this="x"))), Pow(this=Pow(this=Literal(this="2"), expression=Literal(this="3")), expression=Literal(this="2"))]))sql"},
    {"postgres", R"sql(SELECT DATE_PART('year', x), DATE_PART(month, x))sql",
     R"sql(Select(expressions=[Extract(this=Var(this="year"), expression=Column(this=Identifier(this="x"))), Extract(this=Var(this="month"), expression=Column(this=Identifier(this="x")))]))sql"},
    {"postgres", R"sql(END WORK AND CHAIN)sql",
     R"sql(Commit(chain=true))sql"},
    {"postgres", R"sql(CREATE FUNCTION f(OUT x INT, out INT, INOUT y TEXT, VARIADIC v INT[]))sql",
     R"sql(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), expressions=[ColumnDef(this=Identifier(this="x"), kind=DataType(this="INT"), constraints=[InOutColumnConstraint(output=true)]), ColumnDef(this=Identifier(this="out"), kind=DataType(this="INT")), ColumnDef(this=Identifier(this="y"), kind=DataType(this="TEXT"), constraints=[InOutColumnConstraint(input_=true, output=true)]), ColumnDef(this=Identifier(this="v"), kind=DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true), constraints=[InOutColumnConstraint(variadic=true)])], wrapped=true), kind="FUNCTION"))sql"},
    {"postgres", R"sql(CREATE TABLE t (a INT GENERATED ALWAYS AS (b + 1) STORED, UNIQUE (a)))sql",
     R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=ComputedColumnConstraint(this=Add(this=Column(this=Identifier(this="b")), expression=Literal(this="1"))))]), UniqueColumnConstraint(this=Schema(expressions=[Identifier(this="a")]))]), kind="TABLE"))sql"},
    {"postgres", R"sql(CAST(x AS sch.udt))sql",
     R"sql(Cast(this=Column(this=Identifier(this="x")), to=DataType(this="USERDEFINED", kind=Dot(this=Identifier(this="sch"), expression=Identifier(this="udt")))))sql"},
    {"postgres", R"sql(GENERATE_SERIES(a, b, '1 day'))sql",
     R"sql(ExplodingGenerateSeries(start=Column(this=Identifier(this="a")), end=Column(this=Identifier(this="b")), step=Interval(this=Literal(this="1", is_string=true), unit=Var(this="DAY"))))sql"},
    {"postgres", R"sql(SELECT REGEXP_REPLACE(a, 'x', 'y', 'gi'), REGEXP_REPLACE(a, 'x', 'y', 1, '0'))sql",
     R"sql(Select(expressions=[RegexpReplace(this=Column(this=Identifier(this="a")), expression=Literal(this="x", is_string=true), replacement=Literal(this="y", is_string=true), modifiers=Literal(this="gi", is_string=true), single_replace=true), RegexpReplace(this=Column(this=Identifier(this="a")), expression=Literal(this="x", is_string=true), replacement=Literal(this="y", is_string=true), position=Literal(this="1"), occurrence=Literal(this="0", is_string=true), single_replace=true)]))sql"},
    {"postgres", R"sql(SELECT TO_TIMESTAMP(1), TO_TIMESTAMP(x, 'YYYY-MM-DD'), TO_CHAR(x, 'HH24:MI'))sql",
     R"sql(Select(expressions=[UnixToTime(this=Literal(this="1")), StrToTime(this=Column(this=Identifier(this="x")), format=Literal(this="%Y-%m-%d", is_string=true)), TimeToStr(this=Column(this=Identifier(this="x")), format=Literal(this="%H:%M", is_string=true))]))sql"},
    {"postgres", R"sql(SELECT JSON_EXTRACT_PATH(x, 'a', '0'), JSONB_EXISTS(x, 'a'), JSON_AGG(x ORDER BY y))sql",
     R"sql(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a"), JSONPathSubscript(this="0")])), JSONBExists(this=Column(this=Identifier(this="x")), path=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a")])), JSONArrayAgg(this=Order(this=Column(this=Identifier(this="x")), expressions=[Ordered(this=Column(this=Identifier(this="y")))]))]))sql"},
    {"postgres", R"sql(SELECT VARIADIC ARRAY[1], CURRENT_SCHEMA, LOCALTIME, SESSION_USER)sql",
     R"sql(Select(expressions=[Variadic(this=Array(expressions=[Literal(this="1")])), CurrentSchema(), Localtime(), SessionUser()]))sql"},
    {"postgres", R"sql(SELECT DIV(7, 2), SHA256(x), LEVENSHTEIN_LESS_EQUAL(a, b, 1, 2, 3, 4), WIDTH_BUCKET(1, arr))sql",
     R"sql(Select(expressions=[Cast(this=IntDiv(this=Literal(this="7"), expression=Literal(this="2")), to=DataType(this="DECIMAL")), SHA2(this=Column(this=Identifier(this="x")), length=Literal(this="256")), Levenshtein(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")), ins_cost=Literal(this="1"), del_cost=Literal(this="2"), sub_cost=Literal(this="3"), max_dist=Literal(this="4")), WidthBucket(this=Literal(this="1"), threshold=Column(this=Identifier(this="arr")))]))sql"},
    {"postgres", R"sql(CREATE FUNCTION f() RETURNS INT SET search_path = public AS 'SELECT 1' LANGUAGE sql)sql",
     R"sql(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), wrapped=true), kind="FUNCTION", properties=Properties(expressions=[ReturnsProperty(this=DataType(this="INT")), SetConfigProperty(this=Command(this="SET", expression=" search_path = public AS 'SELECT 1' LANGUAGE sql"))])))sql"},
    {"redshift", R"sql(SELECT DATEADD(month, 1, x), DATEDIFF(days, a, b), ADD_MONTHS(x, 2))sql",
     R"sql(Select(expressions=[TsOrDsAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="1"), unit=Var(this="MONTH"), return_type=DataType(this="TIMESTAMP")), TsOrDsDiff(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a")), unit=Var(this="DAY")), TsOrDsAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="2"), unit=Var(this="MONTH"), return_type=DataType(this="TIMESTAMP"))]))sql"},
    {"redshift", R"sql(SELECT APPROXIMATE COUNT(DISTINCT x), APPROXIMATE PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY y))sql",
     R"sql(Select(expressions=[ApproxDistinct(this=Column(this=Identifier(this="x"))), ApproxQuantile(this=Column(this=Identifier(this="y")), quantile=Literal(this="0.5"))]))sql"},
    {"redshift", R"sql(SELECT APPROXIMATE FROM t)sql",
     R"sql(Select(expressions=[Column(this=Identifier(this="APPROXIMATE"))], from_=From(this=Table(this=Identifier(this="t")))))sql"},
    {"redshift", R"sql(SELECT SYSDATE, GETDATE(), CURRENT_USER_ID, GET_BIT(x, 1))sql",
     R"sql(Select(expressions=[CurrentTimestamp(sysdate=true), CurrentTimestamp(), CurrentUserId(), Anonymous(this="GET_BIT", expressions=[Column(this=Identifier(this="x")), Literal(this="1")])]))sql"},
    {"redshift", R"sql(SELECT OBJECT_TRANSFORM(o KEEP '"a"' SET '"b"', 1), CONVERT(INT, x))sql",
     R"sql(Select(expressions=[ObjectTransform(this=Column(this=Identifier(this="o")), keep=[Literal(this="\"a\"", is_string=true)], set_=[Literal(this="\"b\"", is_string=true), Literal(this="1")]), Cast(this=Column(this=Identifier(this="x")), to=DataType(this="INT"))]))sql"},
    {"redshift", R"sql(SELECT * FROM t AS c, UNPIVOT c.obj AS val AT attr)sql",
     R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="c")))), joins=[Join(this=Pivot(this=AtIndex(this=Alias(this=Column(this=Identifier(this="obj"), table=Identifier(this="c")), alias=Identifier(this="val")), expression=Identifier(this="attr")), unpivot=true))]))sql"},
    {"redshift", R"sql(SELECT * FROM x AS a, a.b AS c, c.d.e AS f, f.g.h.i.j.k AS l)sql",
     R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="x"), alias=TableAlias(this=Identifier(this="a")))), joins=[Join(this=Unnest(expressions=[Column(this=Identifier(this="b"), table=Identifier(this="a"))], alias=TableAlias(columns=[Identifier(this="c")]))), Join(this=Unnest(expressions=[Column(this=Identifier(this="e"), table=Identifier(this="d"), db=Identifier(this="c"))], alias=TableAlias(columns=[Identifier(this="f")]))), Join(this=Unnest(expressions=[Dot(this=Dot(this=Column(this=Identifier(this="i"), table=Identifier(this="h"), db=Identifier(this="g"), catalog=Identifier(this="f")), expression=Identifier(this="j")), expression=Identifier(this="k"))], alias=TableAlias(columns=[Identifier(this="l")])))]))sql"},
    {"redshift", R"sql(SELECT * FROM t1 CROSS JOIN "t1"."t2"."t3"."t4" AS "col")sql",
     R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t1"))), joins=[Join(this=Unnest(expressions=[Column(this=Identifier(this="t4", quoted=true), table=Identifier(this="t3", quoted=true), db=Identifier(this="t2", quoted=true), catalog=Identifier(this="t1", quoted=true))], alias=TableAlias(columns=[Identifier(this="col", quoted=true)])), kind="CROSS")]))sql"},
    {"redshift", R"sql(SELECT * FROM T AS t, "T".arr)sql",
     R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="T"), alias=TableAlias(this=Identifier(this="t")))), joins=[Join(this=Unnest(expressions=[Column(this=Identifier(this="arr"), table=Identifier(this="T", quoted=true))]))]))sql"},
    {"redshift", R"sql(SELECT col1, *, col2 EXCLUDE(col3) FROM t)sql",
     R"sql(Select(expressions=[Column(this=Identifier(this="col1")), Star(), Column(this=Identifier(this="col2"))], from_=From(this=Table(this=Identifier(this="t"))), exclude=[Column(this=Identifier(this="col3"))]))sql"},
    {"redshift", R"sql(SELECT *, 4 AS col4 EXCLUDE col2, col3 FROM t)sql",
     R"sql(Select(expressions=[Star(), Alias(this=Literal(this="4"), alias=Identifier(this="col4"))], from_=From(this=Table(this=Identifier(this="t"))), exclude=[Column(this=Identifier(this="col2")), Column(this=Identifier(this="col3"))]))sql"},
    {"redshift", R"sql(SELECT LOWER(HEX(x)), UPPER(HEX(x)))sql",
     R"sql(Select(expressions=[LowerHex(this=Column(this=Identifier(this="x"))), Hex(this=Column(this=Identifier(this="x")))]))sql"},
};
// clang-format on

std::string dumps(std::string_view sql, std::string_view dialect) {
  // Turns all the statements parsed from one text into a single string, so that a row can be
  // checked with one comparison.
  return testing_util::joined_dumps(parse(sql, dialect));
}

// Several rows pin choices that are easy to break. The x @@ y row fixes the swapped operands, 2 ^
// 3 ^ 2 the grouping to the left, and the CREATE FUNCTION row sets "OUT x INT", where OUT is a
// mode, beside "out INT", where it is a name. The two REGEXP_REPLACE calls keep 'gi' as flags but
// '0' as an occurrence.
TEST(PostgresFamilyParserTest, TreesMatchTheReference) {
  // Rows are independent of each other: each one is parsed from its own text, so their order does
  // not matter and a row can be moved or removed freely.
  for (const Case& c : kCases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every row that differs,
    // and the streamed dialect and SQL say which row it was. The left side is a std::string, so
    // the comparison is by content and not by pointer.
    EXPECT_EQ(dumps(c.sql, c.dialect), c.trees) << c.dialect << ": " << c.sql;
  }
}

// Covers input that must be refused instead of yielding a partial tree. The first three cases name
// ParseError, so another exception type would fail them too; the last one accepts any exception.
TEST(PostgresFamilyParserTest, ErrorsMatchTheReference) {
  // An array type's bounds need a size; a regex match needs its pattern.
  EXPECT_THROW(parse("SELECT CAST(x AS INT[3][])", "postgres"), ParseError);
  // With x before it, ~ is the binary regex match and not the prefix BitwiseNot, so the end of the
  // input leaves it without a right operand.
  EXPECT_THROW(parse("SELECT x ~", "postgres"), ParseError);
  // A GENERATE_SERIES step must read as one interval.
  EXPECT_THROW(parse("SELECT GENERATE_SERIES(a, b, '(1')", "postgres"), ParseError);
  // The step goes through to_interval, which has two ways to fail: a ParseError for text that does
  // not parse, as with '(1' above, and an AssertionError for text that parses into something other
  // than one interval. Two amounts in one step are not a single interval, and the check does not
  // depend on which of the two exceptions is thrown.
  EXPECT_ANY_THROW(parse("SELECT GENERATE_SERIES(a, b, '1 day 2 hours')", "postgres"));
}

// Checks the tables directly, without parsing, to show that Redshift inherits the Postgres entries
// and can still differ from them.
TEST(PostgresFamilyParserTest, RedshiftTablesExtendPostgres) {
  // Both references are held at once, so the expectations below also show that the two classes
  // keep separate tables: what Redshift removes or switches on must not appear in the Postgres
  // ones.
  const ParserTables& postgres = PostgresParser::class_tables();
  const ParserTables& redshift = RedshiftParser::class_tables();
  EXPECT_TRUE(postgres.functions.count("GET_BIT"));
  // With the entry gone, a Redshift GET_BIT(x, 1) is no longer built as Getbit. It falls back to
  // an Anonymous call that keeps the name and arguments, as the matching row in the table above
  // expects.
  EXPECT_FALSE(redshift.functions.count("GET_BIT"));
  // The && operator is registered in PostgresParser::build_tables, so finding it here shows that
  // the Redshift tables were filled from the Postgres ones.
  EXPECT_TRUE(redshift.range_parsers.contains(TokenType::DAMP));
  // With this flag a FROM item that refers back to an earlier alias is read as an array to expand:
  // in FROM x AS a, a.b AS c the second item becomes a join on Unnest of the column a.b, with c as
  // its column alias.
  EXPECT_TRUE(redshift.supports_implicit_unnest);
  // Postgres has to leave the flag off, so that a dotted name in its FROM clause is not turned
  // into an Unnest.
  EXPECT_FALSE(postgres.supports_implicit_unnest);
}

}  // namespace
}  // namespace sqlkit
