/*
 * Checks how the parser turns SQL function calls into trees, and which messages it reports when a
 * call is malformed. Tests are tables handed to two shared helpers: one takes SQL paired with the
 * full text of the expected tree, the other takes SQL paired with a list of expected messages. The
 * tree cases run from plain calls through functions with their own keywords to aggregates with
 * filters, ordering and windows. The error cases cover argument counts, an unclosed window, and
 * broken CAST and EXTRACT syntax. The tests share no state, so a new case is one more pair in the
 * fitting table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

using testing_util::expect_errors;
using testing_util::expect_single_dumps;

// Calls, the FUNCTIONS builders, the rules with their own syntax and windows, each case taken
// from the reference's dump of the same text.
TEST(Functions, TreesEqualTheReference) {
  // Node fields need not follow argument order. LIKE(a, b, c) stores b as this and a as
  // expression, then wraps both in Escape with c; LOCATE(a, b, 2) likewise puts b first.
  // VAR_MAP(a, b, c, d) deals its arguments alternately into keys a, c and values b, d. Argument
  // count can pick the node: DECODE with two arguments gives Decode with a charset, with four it
  // gives DecodeCase. MOD(a + 1, 7) gains a Paren, which keeps the sum grouped if the node is
  // written as an operator. SUBSTRING(a FOR 2) is filled in with start 1. Raw literals keep the
  // backslashes in the INITCAP tree as plain characters.
  expect_single_dumps({
      {R"sql(SELECT FOO(a, b), "Foo"(1))sql",
       R"sql(Select(expressions=[Anonymous(this="FOO", expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))]), Anonymous(this=Identifier(this="Foo", quoted=true), expressions=[Literal(this="1")])]))sql"},
      {R"sql(SELECT UPPER(a) /* sqlglot.anonymous */)sql",
       R"sql(Select(expressions=[Anonymous(this="UPPER", expressions=[Column(this=Identifier(this="a"))])]))sql"},
      {R"sql(SELECT COALESCE(a, b, c), IFNULL(a, b))sql",
       R"sql(Select(expressions=[Coalesce(this=Column(this=Identifier(this="a")), expressions=[Column(this=Identifier(this="b")), Column(this=Identifier(this="c"))]), Coalesce(this=Column(this=Identifier(this="a")), expressions=[Column(this=Identifier(this="b"))])]))sql"},
      {R"sql(SELECT LOG(2, a), LOG(a), MOD(a + 1, 7))sql",
       R"sql(Select(expressions=[Log(this=Literal(this="2"), expression=Column(this=Identifier(this="a"))), Log(this=Column(this=Identifier(this="a"))), Mod(this=Paren(this=Add(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))), expression=Literal(this="7"))]))sql"},
      {R"sql(SELECT LOWER(HEX(a)), UPPER(HEX(a)))sql",
       R"sql(Select(expressions=[LowerHex(this=Column(this=Identifier(this="a"))), Hex(this=Column(this=Identifier(this="a")))]))sql"},
      {R"sql(SELECT LIKE(a, b, c), GLOB(a, b))sql",
       R"sql(Select(expressions=[Escape(this=Like(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a"))), expression=Column(this=Identifier(this="c"))), Glob(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a")))]))sql"},
      {R"sql(SELECT LPAD(a, 3, 'x'), RTRIM(a, 'x'))sql",
       R"sql(Select(expressions=[Pad(this=Column(this=Identifier(this="a")), expression=Literal(this="3"), fill_pattern=Literal(this="x", is_string=true), is_left=true), Trim(this=Column(this=Identifier(this="a")), expression=Literal(this="x", is_string=true), position="TRAILING")]))sql"},
      {R"sql(SELECT VAR_MAP(a, b, c, d), VAR_MAP(*))sql",
       R"sql(Select(expressions=[VarMap(keys=Array(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="c"))]), values=Array(expressions=[Column(this=Identifier(this="b")), Column(this=Identifier(this="d"))])), StarMap(this=Star())]))sql"},
      {R"sql(SELECT LOCATE(a, b, 2), CHARINDEX(a, b))sql",
       R"sql(Select(expressions=[StrPosition(this=Column(this=Identifier(this="b")), substr=Column(this=Identifier(this="a")), position=Literal(this="2")), StrPosition(this=Column(this=Identifier(this="b")), substr=Column(this=Identifier(this="a")))]))sql"},
      {R"sql(SELECT COUNT(DISTINCT a), GREATEST(a, b, c))sql", R"sql(Select(expressions=[Count(this=Distinct(expressions=[Column(this=Identifier(this="a"))]), big_int=true), Greatest(this=Column(this=Identifier(this="a")), expressions=[Column(this=Identifier(this="b")), Column(this=Identifier(this="c"))], ignore_nulls=true)]))sql"},
      {R"sql(SELECT TS_OR_DS_TO_DATE_STR(a), CONVERT_TIMEZONE('UTC', a))sql",
       R"sql(Select(expressions=[Substring(this=Cast(this=Column(this=Identifier(this="a")), to=DataType(this="TEXT")), start=Literal(this="1"), length=Literal(this="10")), ConvertTimezone(target_tz=Literal(this="UTC", is_string=true), timestamp=Column(this=Identifier(this="a")))]))sql"},
      {R"sql(SELECT GENERATE_DATE_ARRAY(a, b), UNNEST(a, b))sql",
       R"sql(Select(expressions=[GenerateDateArray(start=Column(this=Identifier(this="a")), end=Column(this=Identifier(this="b")), step=Interval(this=Literal(this="1", is_string=true), unit=Var(this="DAY"))), Unnest(expressions=[Column(this=Identifier(this="a"))])]))sql"},
      {R"sql(SELECT {fn UCASE(a)}, CURRENT_DATE, CURRENT_TIMESTAMP(3))sql",
       R"sql(Select(expressions=[Upper(this=Column(this=Identifier(this="a"))), CurrentDate(), CurrentTimestamp(this=Literal(this="3"))]))sql"},
      {R"sql(SELECT CAST(a AS DATE FORMAT 'YYYY'), CAST(a AS INT DEFAULT 0 ON CONVERSION ERROR))sql",
       R"sql(Select(expressions=[StrToDate(this=Column(this=Identifier(this="a")), format=Literal(this="YYYY", is_string=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="INT"), default=Literal(this="0"))]))sql"},
      {R"sql(SELECT CAST(a, 'INT'), TRY_CAST(a AS INT), CONVERT(a USING utf8))sql",
       R"sql(Select(expressions=[CastToStrType(this=Column(this=Identifier(this="a")), to=Literal(this="INT", is_string=true)), TryCast(this=Column(this=Identifier(this="a")), to=DataType(this="INT"), safe=true), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="CHARACTER_SET", kind=Var(this="utf8")))]))sql"},
      {R"sql(SELECT CAST(a AS CHAR CHARACTER SET utf8), CAST(a AS foo.bar))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="CHARACTER_SET", kind=Var(this="utf8"))), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="USERDEFINED", kind="foo.bar"))]))sql"},
      {R"sql(SELECT EXTRACT(YEAR FROM a), SUBSTRING(a FROM 1 FOR 2), SUBSTRING(a FOR 2))sql",
       R"sql(Select(expressions=[Extract(this=Var(this="YEAR"), expression=Column(this=Identifier(this="a"))), Substring(this=Column(this=Identifier(this="a")), start=Literal(this="1"), length=Literal(this="2")), Substring(this=Column(this=Identifier(this="a")), start=Literal(this="1"), length=Literal(this="2"))]))sql"},
      {R"sql(SELECT TRIM(LEADING 'x' FROM a), TRIM('x', a), POSITION('a' IN b))sql", R"sql(Select(expressions=[Trim(this=Column(this=Identifier(this="a")), expression=Literal(this="x", is_string=true), position="LEADING"), Trim(this=Literal(this="x", is_string=true), expression=Column(this=Identifier(this="a"))), StrPosition(this=Column(this=Identifier(this="b")), substr=Literal(this="a", is_string=true))]))sql"},
      {R"sql(SELECT STRING_AGG(DISTINCT a, ',' ORDER BY a), STRING_AGG(a, ',') WITHIN GROUP (ORDER BY b))sql",
       R"sql(Select(expressions=[GroupConcat(this=Order(this=Distinct(expressions=[Column(this=Identifier(this="a"))]), expressions=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true)]), separator=Literal(this=",", is_string=true)), GroupConcat(this=Order(this=Column(this=Identifier(this="a")), expressions=[Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)]), separator=Literal(this=",", is_string=true))]))sql"},
      {R"sql(SELECT DECODE(a, 'utf8'), DECODE(a, 1, 'one', 'other'))sql",
       R"sql(Select(expressions=[Decode(this=Column(this=Identifier(this="a")), charset=Literal(this="utf8", is_string=true)), DecodeCase(expressions=[Column(this=Identifier(this="a")), Literal(this="1"), Literal(this="one", is_string=true), Literal(this="other", is_string=true)])]))sql"},
      {R"sql(SELECT JSON_OBJECT(KEY 'a' VALUE 1 ABSENT ON NULL WITH UNIQUE KEYS RETURNING JSON))sql",
       R"sql(Select(expressions=[JSONObject(expressions=[JSONKeyValue(this=Literal(this="a", is_string=true), expression=Literal(this="1"))], null_handling="ABSENT ON NULL", unique_keys=true, return_type=Column(this=Identifier(this="JSON")))]))sql"},
      {R"sql(SELECT * FROM JSON_TABLE(doc, '$' COLUMNS (a INT PATH '$.a', NESTED PATH '$.b' COLUMNS (c TEXT PATH '$.c'))))sql",
       R"sql(Select(expressions=[Star()], from_=From(this=Table(this=JSONTable(this=Column(this=Identifier(this="doc")), schema=JSONSchema(expressions=[JSONColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), path=Literal(this="$.a", is_string=true)), JSONColumnDef(path=Literal(this="$.b", is_string=true), nested_schema=JSONSchema(expressions=[JSONColumnDef(this=Identifier(this="c"), kind=DataType(this="TEXT"), path=Literal(this="$.c", is_string=true))]))]), path=Literal(this="$", is_string=true))))))sql"},
      {R"sql(SELECT MATCH(a, b) AGAINST('x' IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION))sql",
       R"sql(Select(expressions=[MatchAgainst(this=Literal(this="x", is_string=true), expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))], modifier="IN NATURAL LANGUAGE MODE WITH QUERY EXPANSION")]))sql"},
      {R"sql(SELECT * FROM OPENJSON(x, '$.a') WITH (a INT '$.a', b TEXT '$.b' AS JSON))sql", R"sql(Select(expressions=[Star()], from_=From(this=Table(this=OpenJSON(this=Column(this=Identifier(this="x")), path=Literal(this="$.a", is_string=true), expressions=[OpenJSONColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), path=Literal(this="$.a", is_string=true)), OpenJSONColumnDef(this=Identifier(this="b"), kind=DataType(this="TEXT"), path=Literal(this="$.b", is_string=true), as_json=true)])))))sql"},
      {R"sql(SELECT XMLELEMENT(NAME foo, a), XMLELEMENT(EVALNAME 'x', a))sql",
       R"sql(Select(expressions=[XMLElement(this=Identifier(this="foo"), expressions=[Column(this=Identifier(this="a"))]), XMLElement(this=Literal(this="x", is_string=true), expressions=[Column(this=Identifier(this="a"))], evalname=true)]))sql"},
      {R"sql(SELECT * FROM XMLTABLE(XMLNAMESPACES('http://x' AS x, DEFAULT 'http://y'), '/r' PASSING BY VALUE x RETURNING SEQUENCE BY REF COLUMNS a INT))sql",
       R"sql(Select(expressions=[Star()], from_=From(this=Table(this=XMLTable(this=Literal(this="/r", is_string=true), namespaces=[XMLNamespace(this=Alias(this=Literal(this="http://x", is_string=true), alias=Identifier(this="x"))), XMLNamespace(this=Literal(this="http://y", is_string=true))], passing=[Column(this=Identifier(this="x"))], columns=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))], by_ref=true)))))sql"},
      {R"sql(SELECT CHAR(65, 66 USING utf8), NORMALIZE(a, NFKC), OVERLAY(a PLACING 'b' FROM 1 FOR 2))sql",
       R"sql(Select(expressions=[Chr(expressions=[Literal(this="65"), Literal(this="66")], charset=Var(this="utf8")), Normalize(this=Column(this=Identifier(this="a")), form=Var(this="NFKC")), Overlay(this=Column(this=Identifier(this="a")), expression=Literal(this="b", is_string=true), from_=Literal(this="1"), for_=Literal(this="2"))]))sql"},
      {R"sql(SELECT CEIL(a, 2), FLOOR(a TO DAY), MAX_BY(a, b, 3), ARG_MIN(DISTINCT a, b))sql", R"sql(Select(expressions=[Ceil(this=Column(this=Identifier(this="a")), decimals=Literal(this="2")), Floor(this=Column(this=Identifier(this="a")), to=Var(this="DAY")), ArgMax(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")), count=Literal(this="3")), ArgMin(this=Distinct(expressions=[Column(this=Identifier(this="a"))]), expression=Column(this=Identifier(this="b")))]))sql"},
      {R"sql(SELECT INITCAP(a), GAP_FILL(TABLE t, ts_column => 'ts', bucket_width => INTERVAL '1' DAY))sql",
       R"sql(Select(expressions=[Initcap(this=Column(this=Identifier(this="a")), expression=Literal(this=" \t\n\r\f\u000b!\"#$%&'()*+,\\-./:;<=>?@\\[\\]^_`{|}~", is_string=true)), GapFill(this=Table(this=Identifier(this="t")), ts_column=Kwarg(this=Var(this="ts_column"), expression=Literal(this="ts", is_string=true)), bucket_width=Kwarg(this=Var(this="bucket_width"), expression=Interval(this=Literal(this="1", is_string=true), unit=Var(this="DAY"))))]))sql"},
      {R"sql(SELECT SUM(a) OVER (PARTITION BY b ORDER BY c ROWS BETWEEN 1 PRECEDING AND UNBOUNDED FOLLOWING EXCLUDE CURRENT ROW))sql",
       R"sql(Select(expressions=[Window(this=Sum(this=Column(this=Identifier(this="a"))), partition_by=[Column(this=Identifier(this="b"))], order=Order(expressions=[Ordered(this=Column(this=Identifier(this="c")), nulls_first=true)]), spec=WindowSpec(kind="ROWS", start=Literal(this="1"), start_side="PRECEDING", end="UNBOUNDED", end_side="FOLLOWING", exclude=Var(this="CURRENT ROW")), over="OVER")]))sql"},
      {R"sql(SELECT SUM(a) OVER w FROM t WINDOW w AS (PARTITION BY b), w2 AS (w GROUPS CURRENT ROW))sql",
       R"sql(Select(expressions=[Window(this=Sum(this=Column(this=Identifier(this="a"))), alias=Identifier(this="w"), over="OVER")], from_=From(this=Table(this=Identifier(this="t"))), windows=[Window(this=Identifier(this="w"), partition_by=[Column(this=Identifier(this="b"))]), Window(this=Identifier(this="w2"), spec=WindowSpec(kind="GROUPS", start="CURRENT ROW"), alias=Identifier(this="w"))]))sql"},
      {R"sql(SELECT FIRST_VALUE(a IGNORE NULLS) OVER (ORDER BY b), LAST_VALUE(a) RESPECT NULLS OVER ())sql",
       R"sql(Select(expressions=[Window(this=IgnoreNulls(this=FirstValue(this=Column(this=Identifier(this="a")))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)]), over="OVER"), Window(this=RespectNulls(this=LastValue(this=Column(this=Identifier(this="a")))), over="OVER")]))sql"},
      {R"sql(SELECT COUNT(*) FILTER (WHERE a > 1), PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY a) OVER (PARTITION BY b))sql",
       R"sql(Select(expressions=[Filter(this=Count(this=Star(), big_int=true), expression=Where(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="1")))), Window(this=WithinGroup(this=PercentileCont(this=Literal(this="0.5")), expression=Order(expressions=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true)])), partition_by=[Column(this=Identifier(this="b"))], over="OVER")]))sql"},
      {R"sql(SELECT ANY_VALUE(a HAVING MIN b), SUM(a) OVER (FIRST ORDER BY b))sql",
       R"sql(Select(expressions=[AnyValue(this=HavingMax(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")))), Window(this=Sum(this=Column(this=Identifier(this="a"))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)]), alias=Identifier(this="FIRST"), over="OVER")]))sql"},
  });
}

// Covers both ends of the argument range. Too many arguments are reported with the number given
// and the number allowed: ABS(a, b) gives 2 against 1, and LOWER(a, b, c) gives 3 against 1. Too
// few are reported by the name of the required field left empty, not by a count, so UPPER() and
// SUBSTRING() name 'this', while CONCAT(), which holds its arguments as a list, names
// 'expressions'. These limits belong to known functions; FOO in the tree test above accepts its
// arguments as an Anonymous node. The last case has a valid argument count and fails only because
// the window's parenthesis is never closed.
TEST(Functions, ArgumentCountErrors) {
  // Each entry lists the messages for one statement in the order they are expected. The second
  // entry has two, one for UPPER() and one for LOWER(a, b, c), so the first error must not stop
  // the rest of the select list from being parsed and checked. Adjacent string literals are joined
  // by the compiler with nothing between them, so the space after "supported" has to stay or the
  // text would read "supportedarguments". The class paths are part of the expected text too: a
  // message built with only the bare node name, such as Upper, would differ from the one written
  // here.
  expect_errors({
      {"SELECT ABS(a, b)",
       {"The number of provided arguments (2) is greater than the maximum number of supported "
        "arguments (1)"}},
      {"SELECT UPPER(), LOWER(a, b, c)",
       {"Required keyword: 'this' missing for <class 'sqlglot.expressions.string.Upper'>",
        "The number of provided arguments (3) is greater than the maximum number of supported "
        "arguments (1)"}},
      {"SELECT SUBSTRING()",
       {"Required keyword: 'this' missing for <class 'sqlglot.expressions.string.Substring'>"}},
      {"SELECT CONCAT()",
       {"Required keyword: 'expressions' missing for <class 'sqlglot.expressions.string.Concat'>"}},
      {"SELECT FOO(a) OVER (PARTITION BY b", {"Expecting )"}},
  });
}

// Shows how a missing piece of special syntax leads to further messages. CAST(x AS) has its AS but
// no type, so it reports the missing type and then the empty 'to' field of the Cast node. CAST(x)
// lacks the AS as well, which adds one message in front and makes three. EXTRACT(a) has neither
// FROM nor a comma after its first part, so it reports the separator and then the empty
// 'expression' field. In each case a node is still built and checked after the syntax error, so a
// change that gives up at the first error would shorten these lists.
TEST(Functions, CastAndExtractErrors) {
  // The syntax message comes before the required field message because the field can only be found
  // empty once parsing of the call is done. Keep that order when adding entries, and list the
  // follow-on messages as well as the first one. The 'Required keyword' text names the field of
  // the tree node, not a word from the SQL: 'to' is where Cast keeps its target type, and
  // 'expression' is where Extract keeps the value that follows FROM. The module in the class path
  // varies by node, with Cast under functions and Extract under temporal, so it can't be copied
  // from one entry to another.
  expect_errors({
      {"SELECT CAST(x AS)",
       {"Expected TYPE after CAST",
        "Required keyword: 'to' missing for <class 'sqlglot.expressions.functions.Cast'>"}},
      {"SELECT CAST(x)",
       {"Expected AS after CAST", "Expected TYPE after CAST",
        "Required keyword: 'to' missing for <class 'sqlglot.expressions.functions.Cast'>"}},
      {"SELECT EXTRACT(a)",
       {"Expected FROM or comma after EXTRACT",
        "Required keyword: 'expression' missing for <class "
        "'sqlglot.expressions.temporal.Extract'>"}},
  });
}

// A cast to DATE with a FORMAT clause becomes StrToDate instead of Cast, as the 'YYYY' case in the
// first test shows, and the format text is kept as a string literal. This case fixes what that
// path yields when the format is empty: the literal holds the four letters None and still carries
// is_string=true. The format field is therefore present in the tree, not left out as an absent
// optional argument would be. Code that passes the empty text straight through, or drops the
// field, would give a different dump and break the match with the reference.
TEST(Functions, EmptyCastFormatBecomesNone) {
  // The reference formats an empty format string into None, then into the text "None".
  expect_single_dumps(
      {{"SELECT CAST(x AS DATE FORMAT '')",
        R"sql(Select(expressions=[StrToDate(this=Column(this=Identifier(this="x")), format=Literal(this="None", is_string=true))]))sql"}});
}

}  // namespace
}  // namespace sqlkit
