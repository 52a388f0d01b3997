/*
 * Pins how SQL type syntax turns into tree nodes, and which messages broken types give. Each test
 * hands one table to a shared helper, which does the parsing and comparing, so a new case is a new
 * row and needs no new code. The two tests share no state and can run in either order. Related
 * spellings often share one statement, so a single row can show that different texts lead to the
 * same node, or that similar texts lead to different ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

using testing_util::expect_errors;
using testing_util::expect_single_dumps;

// Data types in casts, literals, constructors and column definitions, each case taken from the
// reference's dump of the same text.
TEST(Types, TreesEqualTheReference) {
  // Each row is a statement followed by its expected dump. Several spellings fold into one node:
  // INT[], INT ARRAY and ARRAY<INT> give an ARRAY around INT, and CHAR VARYING(3) gives VARCHAR
  // with parameter 3. A trailing [] wraps the whole type before it, so DECIMAL(10, 2)[] is an
  // ARRAY whose element keeps both parameters. The size in INT[3] goes to values, apart from the
  // element type in expressions. A name such as foo becomes USERDEFINED with the name kept in
  // kind, yet the quoted "int" still gives INT. NULLABLE(INT) leaves no wrapper, just INT with
  // nullable=true.
  expect_single_dumps({
      {R"sql(SELECT CAST(a AS DECIMAL(10, 2)), CAST(a AS VARCHAR(10) COLLATE utf8))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="DECIMAL", expressions=[DataTypeParam(this=Literal(this="10")), DataTypeParam(this=Literal(this="2"))])), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="10"))], collate=Column(this=Identifier(this="utf8"))))]))sql"},
      {R"sql(SELECT CAST(a AS TIMESTAMP WITH TIME ZONE), CAST(a AS TIME WITH TIME ZONE), CAST(a AS TIMESTAMP WITH LOCAL TIME ZONE))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="TIMESTAMPTZ")), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="TIMETZ")), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="TIMESTAMPLTZ"))]))sql"},
      {R"sql(SELECT CAST(a AS TIMESTAMP(3) WITHOUT TIME ZONE))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="TIMESTAMP", expressions=[DataTypeParam(this=Literal(this="3"))]))]))sql"},
      {R"sql(SELECT CAST(a AS ARRAY<INT>), CAST(a AS MAP<VARCHAR, INT>), CAST(a AS STRUCT<a INT, b ARRAY<TEXT>>))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="MAP", expressions=[DataType(this="VARCHAR"), DataType(this="INT")], nested=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="STRUCT", expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="ARRAY", expressions=[DataType(this="TEXT")], nested=true))], nested=true))]))sql"},
      {R"sql(SELECT CAST(a AS STRUCT<list ARRAY<INT>>), CAST(a AS STRUCT<a: INT>))sql", R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="STRUCT", expressions=[ColumnDef(this=Identifier(this="list"), kind=DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true))], nested=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="STRUCT", expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))], nested=true))]))sql"},
      {R"sql(SELECT CAST(a AS INT[]), CAST(a AS INT ARRAY), CAST(a AS ARRAY<ARRAY<INT>>))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="ARRAY", expressions=[DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true)], nested=true))]))sql"},
      {R"sql(SELECT CAST(a AS INTERVAL), CAST(a AS INTERVAL DAY), CAST(a AS INTERVAL YEAR TO MONTH))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="INTERVAL")), Cast(this=Column(this=Identifier(this="a")), to=DataType(this=Interval(unit=Var(this="DAY")))), Cast(this=Column(this=Identifier(this="a")), to=DataType(this=Interval(unit=IntervalSpan(this=Var(this="YEAR"), expression=Var(this="MONTH")))))]))sql"},
      {R"sql(SELECT CAST(a AS INT UNSIGNED), CAST(a AS DOUBLE PRECISION), CAST(a AS VOID))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="UINT")), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="DOUBLE")), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="USERDEFINED", kind="VOID"))]))sql"},
      {R"sql(SELECT CAST(a AS foo), CAST(a AS "int"), CAST(a AS UNKNOWN))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="USERDEFINED", kind="foo")), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="INT")), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="UNKNOWN"))]))sql"},
      {R"sql(SELECT CAST(a AS ENUM('a', 'b')), CAST(a AS NULLABLE(INT)), CAST(a AS LOWCARDINALITY(TEXT)))sql", R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="ENUM", expressions=[Literal(this="a", is_string=true), Literal(this="b", is_string=true)])), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="INT", nullable=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="USERDEFINED", expressions=[DataTypeParam(this=Var(this="TEXT"))], kind="LOWCARDINALITY"))]))sql"},
      {R"sql(SELECT CAST(a AS VECTOR(FLOAT, 3)), CAST(x AS AGGREGATEFUNCTION(sum, INT)))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="VECTOR", expressions=[DataType(this="FLOAT"), DataTypeParam(this=Literal(this="3"))])), Cast(this=Column(this=Identifier(this="x")), to=DataType(this="USERDEFINED", expressions=[DataTypeParam(this=Var(this="SUM")), DataTypeParam(this=Var(this="INT"))], kind="AGGREGATEFUNCTION"))]))sql"},
      {R"sql(SELECT CAST(a AS MAP[INT => TEXT]), CAST(a AS VARCHAR(MAX)))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="MAP", expressions=[DataType(this="INT"), DataType(this="TEXT")], nested=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Var(this="MAX"))]))]))sql"},
      {R"sql(SELECT DATE '2020-01-01', JSON '{}', ARRAY<INT>[1, 2], STRUCT<a INT>(1))sql",
       R"sql(Select(expressions=[Cast(this=Literal(this="2020-01-01", is_string=true), to=DataType(this="DATE")), ParseJSON(this=Literal(this="{}", is_string=true)), Cast(this=Array(expressions=[Literal(this="1"), Literal(this="2")]), to=DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true)), Cast(this=Struct(expressions=[Literal(this="1")]), to=DataType(this="STRUCT", expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))], nested=true))]))sql"},
      {R"sql(SELECT a::DECIMAL(10, 2)[], CAST(a AS CHAR VARYING(3)))sql",
       R"sql(Select(expressions=[Cast(this=Column(this=Identifier(this="a")), to=DataType(this="ARRAY", expressions=[DataType(this="DECIMAL", expressions=[DataTypeParam(this=Literal(this="10")), DataTypeParam(this=Literal(this="2"))])], nested=true)), Cast(this=Column(this=Identifier(this="a")), to=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="3"))]))]))sql"},
      {R"sql(CREATE TABLE t (a INT UNSIGNED, b ENUM('x', 'y'), c INT[3], d TIMESTAMP(6)))sql",
       R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="UINT")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="ENUM", expressions=[Literal(this="x", is_string=true), Literal(this="y", is_string=true)])), ColumnDef(this=Identifier(this="c"), kind=DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true, values=[Literal(this="3")])), ColumnDef(this=Identifier(this="d"), kind=DataType(this="TIMESTAMP", expressions=[DataTypeParam(this=Literal(this="6"))]))]), kind="TABLE"))sql"},
  });
}

// Covers types that begin well and then fail, so each row sits close to a valid form in the test
// above. INT UNSIGNED is accepted there, in a cast and in a column definition, and becomes UINT;
// TEXT UNSIGNED must be refused with a message that names the type, not read as plain TEXT with
// the modifier dropped. When a new type gains an unsigned form, its good case belongs in the tree
// table, while this row keeps guarding types that have none.
TEST(Types, Errors) {
  // A row holds the statement and a braced list of messages, so one statement can expect more than
  // one. In the second row the < after ARRAY opens an element list; INT is read as the element,
  // and the next token is the ) that belongs to CAST. The list must be closed by > first, hence
  // the message. The row keeps a missing > from being forgiven just because a closing parenthesis
  // follows. Rewording either message in the parser means changing the text here too.
  expect_errors({
      {"SELECT CAST(a AS TEXT UNSIGNED)", {"Cannot convert TEXT to unsigned."}},
      {"SELECT CAST(a AS ARRAY<INT)", {"Expecting >"}},
  });
}

}  // namespace
}  // namespace sqlkit
