// Presto's and Trino's grammars: each case's tree is the reference's.
#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

// One row of the table below. The pointers refer to string literals, so nothing here owns memory.
struct Case {
  const char* dialect;
  const char* sql;
  // The full expected dump, compared as exact text, so a changed argument order or an extra
  // argument fails the case.
  const char* tree;
};

// Strings are marked is_string=true and numbers are not, which separates '1' from 1. Arguments
// that were not given are left out, as with the options of JSON_FORMAT(j). The order of arguments
// need not be the order in which a builder sets them: build_approx_percentile passes weight
// second, yet it is expected last. Units show up as upper-case words, so 'day' in DATE_ADD is
// expected as Var DAY. The presto rows cover the builders and table flags, the trino rows the
// grammar that Trino adds, such as JSON_QUERY wrappers and LISTAGG ordering.
const Case
    kCases[] =
        {
            {"presto",
             R"sql(SELECT ELEMENT_AT(m, 'k'), DATE_ADD('day', 1, x), DATE_DIFF('week', a, b))sql",
             R"sql(Select(expressions=[Bracket(this=Column(this=Identifier(this="m")), expressions=[Literal(this="k", is_string=true)], offset="1", safe=true), DateAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="1"), unit=Var(this="DAY")), DateDiff(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a")), unit=Var(this="WEEK"))]))sql"},
            {"presto",
             R"sql(SELECT APPROX_PERCENTILE(x, w, 0.5, 0.01), FROM_UNIXTIME(t, 2, 30), FROM_UNIXTIME(t, 'UTC'))sql",
             R"sql(Select(expressions=[ApproxQuantile(this=Column(this=Identifier(this="x")), quantile=Literal(this="0.5"), accuracy=Literal(this="0.01"), weight=Column(this=Identifier(this="w"))), UnixToTime(this=Column(this=Identifier(this="t")), hours=Literal(this="2"), minutes=Literal(this="30")), UnixToTime(this=Column(this=Identifier(this="t")), zone=Literal(this="UTC", is_string=true))]))sql"},
            {"presto",
             R"sql(SELECT TO_CHAR(ts, 'yyyy-mm-dd hh24'), DATE_PARSE(s, '%Y-%m-%d %H:%i:%s'))sql",
             R"sql(Select(expressions=[TimeToStr(this=Column(this=Identifier(this="ts")), format=Literal(this="%Y-%m-%d %H", is_string=true)), StrToTime(this=Column(this=Identifier(this="s")), format=Literal(this="%Y-%m-%d %H:%M:%S", is_string=true))]))sql"},
            {"presto",
             R"sql(SELECT REPLACE(s, 'a'), REGEXP_REPLACE(s, 'a'), STRPOS(s, 'a', 2), SHA256(x))sql",
             R"sql(Select(expressions=[Replace(this=Column(this=Identifier(this="s")), expression=Literal(this="a", is_string=true), replacement=Literal(this="", is_string=true)), RegexpReplace(this=Column(this=Identifier(this="s")), expression=Literal(this="a", is_string=true), replacement=Literal(this="", is_string=true)), StrPosition(this=Column(this=Identifier(this="s")), substr=Literal(this="a", is_string=true), occurrence=Literal(this="2")), SHA2(this=Column(this=Identifier(this="x")), length=Literal(this="256"))]))sql"},
            {"presto",
             R"sql(SELECT FROM_UTF8(b, '?'), JSON_FORMAT(j), ROW(1, 'a'), SEQUENCE(1, 5))sql", R"sql(Select(expressions=[Decode(this=Column(this=Identifier(this="b")), charset=Literal(this="utf-8", is_string=true), replace=Literal(this="?", is_string=true)), JSONFormat(this=Column(this=Identifier(this="j")), is_json=true), Struct(expressions=[Literal(this="1"), Literal(this="a", is_string=true)]), GenerateSeries(start=Literal(this="1"), end=Literal(this="5"))]))sql"},
            {"presto",
             R"sql(SELECT DATE_TRUNC('month', CAST(d AS DATE)), DATE_TRUNC('hour', t), BITWISE_NOT(x), MD5(b))sql",
             R"sql(Select(expressions=[DateTrunc(unit=Literal(this="MONTH", is_string=true), this=Cast(this=Column(this=Identifier(this="d")), to=DataType(this="DATE"))), TimestampTrunc(this=Column(this=Identifier(this="t")), unit=Var(this="HOUR")), BitwiseNot(this=Column(this=Identifier(this="x"))), MD5Digest(this=Column(this=Identifier(this="b")))]))sql"},
            {"presto", R"sql(SELECT LOCALTIME, LOCALTIMESTAMP, NOW())sql",
             R"sql(Select(expressions=[Localtime(), Localtimestamp(), CurrentTimestamp()]))sql"},
            {"presto", R"sql(SELECT * FROM t AS semi)sql",
             R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="semi"))))))sql"},
            {"presto", R"sql(VALUES 1, 2)sql",
             R"sql(Values(expressions=[Tuple(expressions=[Literal(this="1")]), Tuple(expressions=[Literal(this="2")])]))sql"},
            {"presto", R"sql(SELECT TIMESTAMP '2025-06-20 11:22:29 Europe/Prague')sql",
             R"sql(Select(expressions=[Cast(this=Literal(this="2025-06-20 11:22:29 Europe/Prague", is_string=true), to=DataType(this="TIMESTAMPTZ"))]))sql"},
            {"trino",
             R"sql(SELECT JSON_QUERY(content, 'lax $.HY.*' WITH UNCONDITIONAL WRAPPER KEEP QUOTES ON SCALAR STRING NULL ON ERROR))sql",
             R"sql(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="content")), expression=Literal(this="lax $.HY.*", is_string=true), json_query=true, option=Var(this="WITH UNCONDITIONAL WRAPPER"), quote=JSONExtractQuote(option="KEEP", scalar=true), on_condition=OnCondition(error="NULL ON ERROR"))]))sql"},
            {"trino", R"sql(SELECT JSON_QUERY(x))sql",
             R"sql(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), json_query=true)]))sql"},
            {"trino", R"sql(SELECT LISTAGG(x, ',') WITHIN GROUP (ORDER BY y))sql",
             R"sql(Select(expressions=[GroupConcat(this=Order(this=Column(this=Identifier(this="x")), expressions=[Ordered(this=Column(this=Identifier(this="y")))]), separator=Literal(this=",", is_string=true))]))sql"},
            {"trino", R"sql(SELECT TRIM(LEADING 'x' FROM y), VERSION(), CURRENT_CATALOG)sql",
             R"sql(Select(expressions=[Trim(this=Column(this=Identifier(this="y")), expression=Literal(this="x", is_string=true), position="LEADING"), CurrentVersion(), CurrentCatalog()]))sql"},
            {"trino", R"sql(SELECT JSON_VALUE(j, 'lax $.a' RETURNING INT))sql",
             R"sql(Select(expressions=[JSONValue(this=Column(this=Identifier(this="j")), path=Literal(this="lax $.a", is_string=true), returning=Column(this=Identifier(this="INT")))]))sql"},
};

// Parses with the default error level, then joins the dumps of the resulting statements into one
// string. The dialect is looked up by name, so a row needs nothing but text.
std::string dump(std::string_view dialect, std::string_view sql) {
  return testing_util::joined_dumps(parse(sql, dialect));
}

// Runs the whole table in one test, presto and trino rows alike.
TEST(PrestoFamilyParserTest, TreesMatchTheReference) {
  for (const Case& c : kCases) {
    // EXPECT and not ASSERT, so one wrong tree does not hide the rows after it. The dialect and
    // the SQL are streamed into the message because the loop gives a failure no other label.
    EXPECT_EQ(dump(c.dialect, c.sql), c.tree) << c.dialect << ": " << c.sql;
  }
}

// Presto's TRIM is a plain function; Trino's takes the SQL form.
TEST(PrestoFamilyParserTest, OnlyTrinoReadsTrimsSqlForm) {
  // With TRIM gone from Presto's function_parsers, BOTH FROM x has to pass as an ordinary argument
  // list, which it is not, so the parse throws.
  EXPECT_THROW(parse("SELECT TRIM(BOTH FROM x)", "presto"), ParseError);
  // The same text in Trino gives a Trim with position BOTH. No trim characters were written, so
  // the expected tree has no expression argument, unlike the LEADING 'x' row in the table.
  EXPECT_EQ(
      dump("trino", "SELECT TRIM(BOTH FROM x)"),
      R"sql(Select(expressions=[Trim(this=Column(this=Identifier(this="x")), position="BOTH")]))sql");
}

// Without a path JSON_QUERY is no error: the reference leaves a false there, not a gap.
TEST(PrestoFamilyParserTest, JsonQueryWithoutPathIsNoError) {
  // Receives the messages of the parse. An argument reported as missing would be found here, as
  // the WARN level used below logs problems and does not throw.
  std::vector<std::string> logged;
  // A bare expression without SELECT is enough for a statement. The level matters: at a throwing
  // level the test would end in an exception and could not look at the log.
  ParseResult result = parse("JSON_QUERY(x)", "trino", ErrorLevel::WARN, &logged);
  // The point of the test: JSON_QUERY(x) must not be reported for its absent path.
  EXPECT_TRUE(logged.empty());
  // Shows that the input was really parsed, since an empty log alone would also fit a parse that
  // produced nothing.
  ASSERT_EQ(result.statements.size(), 1u);
}

}  // namespace
}  // namespace sqlkit
