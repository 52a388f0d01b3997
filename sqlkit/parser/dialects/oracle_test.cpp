// Oracle's grammar: each case's tree is the reference's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/parser/dialects/oracle.hpp"

namespace sqlkit {
namespace {

// Parses Oracle SQL with the "oracle" dialect and compares the outcome with fixed expectations.
// Whole statements go through dump, which turns the parsed statements into text to be matched
// against a written-out tree. Further tests look at what text comparison doesn't show: the first
// error of a rejected input, the parent link of a statement's root, and the type that
// oracle_annotated_type gives an expression. The inputs sit in tables walked by a loop, so a new
// case is usually one more row.
struct Case {
  const char* sql;
  // Must equal the dump character for character, spacing and argument order included. An argument
  // set to false is not printed: SELECT a INTO x sets bulk_collect to false, yet its tree doesn't
  // mention it, so these rows can't tell false from unset.
  const char* tree;
};

// Statements are joined by a newline. A null statement adds no text of its own, and the separator
// is written only once there is some output, so a leading null statement leaves no trace in the
// result.
std::string dump(std::string_view sql) {
  ParseResult result = parse(sql, "oracle");
  std::string out;
  for (const Expr* statement : result.statements) {
    if (!out.empty()) out += "\n";
    out += statement != nullptr ? statement->dump() : "";
  }
  return out;
}

// Several rows put close variants side by side to pin down a choice the parser makes. The TRUNC
// row covers its three outcomes: DateTrunc, Trunc and a call left as Anonymous. The two INTO rows
// show one target becoming a Table and two becoming columns. The two hint rows show
// space-separated arguments parsed into variables, and comma-separated ones kept as the text
// "LEADING(a, b)". When a parser rule changes, check the neighbouring variant as well as the row
// that fails.
const Case
    kCases[] =
        {
            {R"sql(SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD'), TO_CHAR(x), TO_CHAR(123, '999'))sql",
             R"sql(Select(expressions=[TimeToStr(this=CurrentTimestamp(sysdate=true), format=Literal(this="%Y-%m-%d", is_string=true)), ToChar(this=Column(this=Identifier(this="x"))), ToChar(this=Literal(this="123"), format=Literal(this="999", is_string=true))]))sql"},
            {R"sql(SELECT TRUNC(SYSDATE), TRUNC(3.14159, 2), TRUNC(foo, bar), TRUNC(col, 'MONTH'), TRUNC(x + 1, 2), TRUNC(SYSTIMESTAMP))sql",
             R"sql(Select(expressions=[DateTrunc(unit=Literal(this="DD", is_string=true), this=CurrentTimestamp(sysdate=true)), Trunc(this=Literal(this="3.14159"), decimals=Literal(this="2")), Anonymous(this="TRUNC", expressions=[Column(this=Identifier(this="foo")), Column(this=Identifier(this="bar"))]), DateTrunc(unit=Literal(this="MONTH", is_string=true), this=Column(this=Identifier(this="col"))), Trunc(this=Add(this=Column(this=Identifier(this="x")), expression=Literal(this="1")), decimals=Literal(this="2")), Anonymous(this="TRUNC", expressions=[Systimestamp()])]))sql"},
            {R"sql(SELECT NVL(a, b), SQUARE(x), L2_DISTANCE(a, b), CONVERT('foo', 'dst'))sql",
             R"sql(Select(expressions=[Coalesce(this=Column(this=Identifier(this="a")), expressions=[Column(this=Identifier(this="b"))], is_nvl=true), Pow(this=Column(this=Identifier(this="x")), expression=Literal(this="2")), EuclideanDistance(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b"))), ConvertToCharset(this=Literal(this="foo", is_string=true), dest=Literal(this="dst", is_string=true))]))sql"},
            {R"sql(SELECT TO_DATE('2024-01-02', 'YYYY-MM-DD'), TO_TIMESTAMP('x'), TO_TIMESTAMP('x', 'HH24:MI'))sql",
             R"sql(Select(expressions=[StrToDate(this=Literal(this="2024-01-02", is_string=true), format=Literal(this="%Y-%m-%d", is_string=true)), Anonymous(this="TO_TIMESTAMP", expressions=[Literal(this="x", is_string=true)]), StrToTime(this=Literal(this="x", is_string=true), format=Literal(this="%H:%M", is_string=true))]))sql"},
            {R"sql(SELECT SYSDATE, SYSTIMESTAMP, DBMS_RANDOM.VALUE, DBMS_RANDOM.VALUE(1, 2), DATE '2020-01-02', TIMESTAMP '2020-01-02 03:04:05')sql",
             R"sql(Select(expressions=[CurrentTimestamp(sysdate=true), Systimestamp(), Rand(), Rand(lower=Literal(this="1"), upper=Literal(this="2")), DateStrToDate(this=Literal(this="2020-01-02", is_string=true)), StrToTime(this=Literal(this="2020-01-02 03:04:05", is_string=true), format=Literal(this="%Y-%m-%d %H:%M:%S.%f", is_string=true))]))sql"},
            {R"sql(SELECT UNIQUE a FROM t START WITH a = 1 CONNECT BY NOCYCLE PRIOR a = b ORDER SIBLINGS BY a)sql",
             R"sql(Select(expressions=[Column(this=Identifier(this="a"))], distinct=Distinct(), from_=From(this=Table(this=Identifier(this="t"))), connect=Connect(start=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), connect=EQ(this=Prior(this=Column(this=Identifier(this="a"))), expression=Column(this=Identifier(this="b"))), nocycle=true), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="a")))], siblings=true)))sql"},
            {R"sql(SELECT * FROM t WITH CHECK OPTION CONSTRAINT c)sql",
             R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), options=[QueryOption(this=Var(this="WITH CHECK OPTION"), expression=Identifier(this="c"))]))sql"},
            {R"sql(SELECT a BULK COLLECT INTO x, y FROM t)sql",
             R"sql(Select(expressions=[Column(this=Identifier(this="a"))], into=Into(bulk_collect=true, expressions=[Column(this=Identifier(this="x")), Column(this=Identifier(this="y"))]), from_=From(this=Table(this=Identifier(this="t")))))sql"},
            {R"sql(SELECT a INTO x FROM t)sql",
             R"sql(Select(expressions=[Column(this=Identifier(this="a"))], into=Into(this=Table(this=Identifier(this="x"))), from_=From(this=Table(this=Identifier(this="t")))))sql"},
            {R"sql(INSERT INTO t a (x, y) VALUES (1, 2))sql",
             R"sql(Insert(this=Schema(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="a"))), expressions=[Identifier(this="x"), Identifier(this="y")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1"), Literal(this="2")])])))sql"},
            {R"sql(SELECT /*+ USE_NL(a b) LEADING(a) */ 1 FROM t)sql",
             R"sql(Select(expressions=[Literal(this="1")], hint=Hint(expressions=[Anonymous(this="USE_NL", expressions=[Var(this="a"), Var(this="b")]), Anonymous(this="LEADING", expressions=[Var(this="a")])]), from_=From(this=Table(this=Identifier(this="t")))))sql"},
            {R"sql(SELECT /*+ LEADING(a, b) */ 1 FROM t)sql",
             R"sql(Select(expressions=[Literal(this="1")], hint=Hint(expressions=["LEADING(a, b)"]), from_=From(this=Table(this=Identifier(this="t")))))sql"},
            {R"sql(SELECT (a - b) DAY(9) TO SECOND(3) FROM t)sql", R"sql(Select(expressions=[Interval(this=Paren(this=Sub(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")))), unit=IntervalSpan(this=Day(this=Literal(this="9")), expression=Second(this=Literal(this="3"))))], from_=From(this=Table(this=Identifier(this="t")))))sql"},
            {R"sql(SELECT TO_NUMBER('1' DEFAULT 0 ON CONVERSION ERROR, '9', 'x'))sql",
             R"sql(Select(expressions=[ToNumber(this=Literal(this="1", is_string=true), format=Literal(this="9", is_string=true), nlsparam=Literal(this="x", is_string=true), default=Literal(this="0"))]))sql"},
            {R"sql(SELECT JSON_ARRAY(a, b ABSENT ON NULL RETURNING CLOB STRICT), JSON_ARRAYAGG(a ORDER BY b), JSON_EXISTS(j, '$.a' PASSING 1 AS x TRUE ON ERROR))sql",
             R"sql(Select(expressions=[JSONArray(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))], null_handling="ABSENT ON NULL", return_type=Column(this=Identifier(this="CLOB")), strict=true), JSONArrayAgg(this=Column(this=Identifier(this="a")), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="b")))])), JSONExists(this=Column(this=Identifier(this="j")), path=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a")]), passing=[Alias(this=Literal(this="1"), alias=Identifier(this="x"))], on_condition=OnCondition(error="TRUE ON ERROR"))]))sql"},
            {R"sql(CREATE PRIVATE TEMPORARY TABLE t (a INT))sql",
             R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[TemporaryProperty(this="PRIVATE")])))sql"},
            {R"sql(CREATE OR REPLACE FORCE VIEW v AS SELECT 1 FROM dual)sql",
             R"sql(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Literal(this="1")], from_=From(this=Table(this=Identifier(this="dual")))), properties=Properties(expressions=[ForceProperty()]), replace=true))sql"},
            {R"sql(SELECT MIN(a) KEEP (DENSE_RANK FIRST ORDER BY b) FROM t)sql",
             R"sql(Select(expressions=[Window(this=Min(this=Column(this=Identifier(this="a"))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="b")))]), alias=Identifier(this="DENSE_RANK"), over="KEEP", first=true)], from_=From(this=Table(this=Identifier(this="t")))))sql"},
            {R"sql(SELECT LISTAGG(a, ',') WITHIN GROUP (ORDER BY b) FROM t)sql",
             R"sql(Select(expressions=[GroupConcat(this=Order(this=Column(this=Identifier(this="a")), expressions=[Ordered(this=Column(this=Identifier(this="b")))]), separator=Literal(this=",", is_string=true))], from_=From(this=Table(this=Identifier(this="t")))))sql"},
            {R"sql(SELECT NEXT VALUE FOR s)sql",
             R"sql(Select(expressions=[NextValueFor(this=Column(this=Identifier(this="s")))]))sql"},
};

TEST(OracleParserTest, TreesMatchTheReference) {
  for (const Case& c : kCases) {
    // EXPECT lets the loop go on after a mismatch, so one run reports all differing trees, with
    // the SQL printed to identify the row. An input that makes parse throw ends the loop instead.
    EXPECT_EQ(dump(c.sql), c.tree) << c.sql;
  }
}

struct ErrorCase {
  const char* sql;
  // Compared in full with the description of the first error, so the wording is part of the
  // expectation.
  const char* message;
};

TEST(OracleParserTest, Errors) {
  // In the first row the word after PRIOR is "as", which can't start an operand, so the Prior node
  // lacks its required argument. In the second, WITH is taken as a query modifier, but foo begins
  // neither READ ONLY nor CHECK OPTION; parse_query_restrictions returns null and the WITH entry
  // raises the error.
  const ErrorCase cases[] = {
      // PRIOR is always a function, so it needs an operand.
      {"PRIOR as foo",
       "Required keyword: 'this' missing for <class 'sqlglot.expressions.query.Prior'>"},
      // WITH after a query must be READ ONLY or CHECK OPTION.
      {"SELECT * FROM t WITH foo", "Found multiple 'WITH' clauses"},
  };
  for (const ErrorCase& c : cases) {
    try {
      parse(c.sql, "oracle");
      // Reached only when parse returns normally; without this line an input that is wrongly
      // accepted would pass unnoticed.
      ADD_FAILURE() << "parsed: " << c.sql;
    } catch (const ParseError& e) {
      // ASSERT rather than EXPECT, because the next line reads errors[0] and must not run on an
      // empty list. A failure here leaves the test at once, skipping the remaining rows.
      ASSERT_FALSE(e.errors.empty()) << c.sql;
      EXPECT_EQ(e.errors[0].description, c.message) << c.sql;
    }
  }
}

// A column op tried as an interval expression and rejected leaves the node unattached.
TEST(OracleParserTest, RejectedIntervalLeavesNoParent) {
  // The first two inputs have nothing after the expression that could be a unit. In the third, x
  // can be tried as a unit, but it is not a span like DAY TO SECOND, so parse_column_ops must undo
  // the attempt and leave x to become an alias.
  for (const char* sql : {"(a - b)", "f(x)", "(a - b) x"}) {
    ParseResult result = parse(sql, "oracle");
    // The root of a statement has no parent. If the rejected Interval stayed attached, this
    // pointer would lead to a node that is not part of the returned tree.
    EXPECT_EQ(result.statements[0]->parent(), nullptr) << sql;
  }
}

// TO_CHAR and TRUNC choose their node by the type of their arguments.
TEST(OracleParserTest, AnnotatedTypes) {
  struct TypeCase {
    const char* sql;
    const char* type;
  };
  // The inputs are bare expressions, so statements[0] is the node under test. Unknown operands
  // make the result unknown: x + 1 has no type although 1 is an INT, whereas 1 + 2.5 widens to
  // DOUBLE. SYSDATE and SYSTIMESTAMP differ on purpose: the first is a TIMESTAMP, so
  // TRUNC(SYSDATE) is a date truncation, while the second is UNKNOWN and leaves
  // TRUNC(SYSTIMESTAMP) as a plain call.
  const TypeCase cases[] = {
      {"CAST(x AS DATE)", "DATE"}, {"'a'", "VARCHAR"},       {"1", "INT"},
      {"1.5", "DOUBLE"},           {"-(1.5)", "DOUBLE"},     {"x", "UNKNOWN"},
      {"1 + 2.5", "DOUBLE"},       {"x + 1", "UNKNOWN"},     {"'1' + 2", "INT"},
      {"SYSDATE", "TIMESTAMP"},    {"CURRENT_DATE", "DATE"}, {"a = b", "BOOLEAN"},
      {"NVL(1, 2.5)", "DOUBLE"},   {"LENGTH(x)", "INT"},     {"SYSTIMESTAMP", "UNKNOWN"},
  };
  for (const TypeCase& c : cases) {
    ParseResult result = parse(c.sql, "oracle");
    // The function returns a string_view, so this compares the characters of the type name, not
    // pointers.
    EXPECT_EQ(oracle_annotated_type(result.statements[0]), c.type) << c.sql;
  }
}

}  // namespace
}  // namespace sqlkit
