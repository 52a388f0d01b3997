// The Hive family's grammars (Hive, Spark 2, Spark, Databricks): each case's tree is the
// reference's.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

// Checks the parsers of the Hive family by parsing SQL text and comparing a textual dump of the
// tree with an expected string. The cases sit in one table, and a single loop sends them through
// dump, which parses and prints in one step. Two further tests cover failing input and look at the
// kind of exception instead of a tree: one wants a ParseError with a known message, the other
// wants a failure that is not a ParseError. No state passes between the tests, so they can run in
// any order.
struct Case {
  // Dialect name, handed unchanged to parse. The same SQL may need a case per dialect:
  // DATEDIFF(DAY, a, b) wraps both operands in TsOrDsToDate under spark but leaves them as bare
  // columns under databricks.
  const char* dialect;
  // Input text, either a whole statement or a bare expression such as CAST(a AS VARCHAR(3)). The
  // raw string delimiter lets quotes and parentheses stand unescaped.
  const char* sql;
  // Expected dump, compared character by character, so spacing and argument order count. Arguments
  // that are not set do not appear: the number 1 is Literal(this="1"), while the string 'x' also
  // carries is_string=true.
  const char* tree;
};

// Takes the dialect first, whereas parse takes the SQL first. Both are string views, so swapping
// them would still compile and would only show up as a failing or throwing case.
std::string dump(std::string_view dialect, std::string_view sql) {
  return testing_util::joined_dumps(parse(sql, dialect));
}

// The array takes its length from its rows, so a new row is tested without touching the loop. Some
// rows belong together: VARCHAR(3) turns into TEXT in a cast but stays VARCHAR in a column
// definition. Derived values are worth tracing by hand: the spark2 PIVOT has two aggregates and
// two IN values, giving 2 x 2 = 4 columns, ordered by value first. The unaliased SUM(a) yields the
// quoted name "x_sum(a)", while the alias v yields plain x_v.
const Case
    kCases
        [] =
            {
                {"hive", R"sql(CAST(a AS VARCHAR(3)))sql",
                 R"tree(TryCast(this=Column(this=Identifier(this="a")), to=DataType(this="TEXT")))tree"},
                {"hive", R"sql(CREATE TABLE t (a VARCHAR(3)))sql",
                 R"tree(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="3"))]))]), kind="TABLE"))tree"},
                {"hive", R"sql(SELECT STRUCT(1, t.x))sql",
                 R"tree(Select(expressions=[Struct(expressions=[PropertyEQ(this=Identifier(this="col1"), expression=Literal(this="1")), PropertyEQ(this=Identifier(this="x"), expression=Column(this=Identifier(this="x"), table=Identifier(this="t")))])]))tree"},
                {"hive", R"sql(DATE_SUB(x, 1 + 1))sql",
                 R"tree(TsOrDsAdd(this=Column(this=Identifier(this="x")), expression=Mul(this=Paren(this=Add(this=Literal(this="1"), expression=Literal(this="1"))), expression=Neg(this=Literal(this="1"))), unit=Var(this="DAY")))tree"},
                {"hive", R"sql(SELECT TRANSFORM(a, b) USING 'cat' AS (x, y) FROM t)sql",
                 R"tree(Select(expressions=[QueryTransform(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))], command_script=Literal(this="cat", is_string=true), schema=Schema(expressions=[Identifier(this="x"), Identifier(this="y")]))], from_=From(this=Table(this=Identifier(this="t")))))tree"},
                {"hive", R"sql(SELECT TRANSFORM(a, b) FROM t)sql",
                 R"tree(Select(expressions=[Transform(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")))], from_=From(this=Table(this=Identifier(this="t")))))tree"},
                {"hive", R"sql(PERCENTILE(DISTINCT x, 0.5))sql",
                 R"tree(Quantile(this=Distinct(expressions=[Column(this=Identifier(this="x"))]), quantile=Literal(this="0.5")))tree"},
                {"hive", R"sql(ALTER TABLE t CHANGE COLUMN a b INT COMMENT 'c')sql",
                 R"tree(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), dtype=DataType(this="INT"), comment=Literal(this="c", is_string=true), rename_to=Identifier(this="b"))]))tree"},
                {"hive", R"sql(SELECT ${a:b})sql",
                 R"tree(Select(expressions=[Parameter(this=Var(this="a"), expression=Var(this="b"))]))tree"},
                {"hive", R"sql(SELECT ROW_NUMBER() OVER (DISTRIBUTE BY a SORT BY b))sql",
                 R"tree(Select(expressions=[Window(this=RowNumber(), partition_by=[Column(this=Identifier(this="a"))], order=Order(expressions=[Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)]), over="OVER")]))tree"},
                {"hive", R"sql(GET_JSON_OBJECT(c, '$.x-y'))sql",
                 R"tree(JSONExtractScalar(this=Column(this=Identifier(this="c")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="x-y")])))tree"},
                {"hive", R"sql(SELECT FIRST(x, TRUE), LAST(y))sql",
                 R"tree(Select(expressions=[IgnoreNulls(this=First(this=Column(this=Identifier(this="x")))), Last(this=Column(this=Identifier(this="y")))]))tree"},
                {"hive",
                 R"sql(CREATE TEMPORARY FUNCTION f AS 'c' USING JAR 'x.jar')sql", R"tree(Create(this=Table(this=Identifier(this="f")), kind="FUNCTION", expression=Literal(this="c", is_string=true), properties=Properties(expressions=[TemporaryProperty(), UsingProperty(this=Literal(this="x.jar", is_string=true), kind="JAR")])))tree"},
                {"hive", R"sql(SELECT NAMED_STRUCT('a', 1), STR_TO_MAP(s), UNIX_TIMESTAMP())sql",
                 R"tree(Select(expressions=[Struct(expressions=[PropertyEQ(this=Identifier(this="a"), expression=Literal(this="1"))]), StrToMap(this=Column(this=Identifier(this="s")), pair_delim=Literal(this=",", is_string=true), key_value_delim=Literal(this=":", is_string=true)), StrToUnix(this=CurrentTimestamp(), format=Literal(this="%Y-%m-%d %H:%M:%S", is_string=true))]))tree"},
                {"spark2", R"sql(SELECT ELEMENT_AT(a, 1), INT(x), TO_TIMESTAMP(s, 'yyyy'))sql",
                 R"tree(Select(expressions=[Bracket(this=Column(this=Identifier(this="a")), expressions=[Literal(this="1")], offset="1"), Cast(this=Column(this=Identifier(this="x")), to=DataType(this="INT")), StrToTime(this=Column(this=Identifier(this="s")), format=Literal(this="%Y", is_string=true))]))tree"},
                {"spark2",
                 R"sql(SELECT FROM_UTC_TIMESTAMP(CAST(x AS TIMESTAMP), 'UTC'), TO_UTC_TIMESTAMP(y, 'UTC'))sql",
                 R"tree(Select(expressions=[AtTimeZone(this=TryCast(this=Column(this=Identifier(this="x")), to=DataType(this="TIMESTAMPTZ")), zone=Literal(this="UTC", is_string=true)), FromTimeZone(this=Cast(this=Column(this=Identifier(this="y")), to=DataType(this="TIMESTAMP")), zone=Literal(this="UTC", is_string=true))]))tree"},
                {"spark2", R"sql(ALTER TABLE t CHANGE COLUMN a TYPE INT)sql",
                 R"tree(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), dtype=DataType(this="INT"))]))tree"},
                {"spark2", R"sql(ALTER TABLE t DROP COLUMNS (a, b))sql",
                 R"tree(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[Drop(this=Schema(expressions=[Identifier(this="a"), Identifier(this="b")]), kind="COLUMNS")]))tree"},
                {"spark2", R"sql(SELECT /*+ BROADCAST(t) */ * FROM t)sql",
                 R"tree(Select(expressions=[Star()], hint=Hint(expressions=[JoinHint(this="BROADCAST", expressions=[Table(this=Identifier(this="t"))])]), from_=From(this=Table(this=Identifier(this="t")))))tree"},
                {"spark2",
                 R"sql(SELECT * FROM t PIVOT (SUM(a), AVG(`b`) AS v FOR c IN ('x', 'y')))sql",
                 R"tree(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), pivots=[Pivot(expressions=[Sum(this=Column(this=Identifier(this="a"))), Alias(this=Avg(this=Column(this=Identifier(this="b", quoted=true))), alias=Identifier(this="v"))], fields=[In(this=Column(this=Identifier(this="c")), expressions=[Literal(this="x", is_string=true), Literal(this="y", is_string=true)])], columns=[Identifier(this="x_sum(a)", quoted=true), Identifier(this="x_v"), Identifier(this="y_sum(a)", quoted=true), Identifier(this="y_v")], pivot_column_naming="agg_name_if_multiple")]))))tree"},
                {"spark",
                 R"sql(SELECT DATE_ADD(MONTH, 2, x), DATEDIFF(DAY, a, b), TRY_ELEMENT_AT(a, 1))sql",
                 R"tree(Select(expressions=[TimestampAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="2"), unit=Var(this="MONTH")), DateDiff(this=TsOrDsToDate(this=Column(this=Identifier(this="b"))), expression=TsOrDsToDate(this=Column(this=Identifier(this="a"))), unit=Var(this="DAY")), Bracket(this=Column(this=Identifier(this="a")), expressions=[Literal(this="1")], offset="1", safe=true)]))tree"},
                {"spark", R"sql(SELECT {w})sql",
                 R"tree(Select(expressions=[Placeholder(this=Identifier(this="w"), widget=true)]))tree"},
                {"spark", R"sql(SET VAR x = 1)sql",
                 R"tree(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="1")), kind="VARIABLE")]))tree"},
                {"spark", R"sql(CREATE TABLE t (a INT GENERATED ALWAYS AS (b + 1)))sql",
                 R"tree(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=ComputedColumnConstraint(this=Add(this=Column(this=Identifier(this="b")), expression=Literal(this="1"))))])]), kind="TABLE"))tree"},
                {"spark", R"sql(SELECT * FROM t PIVOT (SUM(a) AS s, 'x' AS y FOR b IN ('p')))sql",
                 R"tree(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), pivots=[Pivot(expressions=[Alias(this=Sum(this=Column(this=Identifier(this="a"))), alias=Identifier(this="s")), Alias(this=Literal(this="x", is_string=true), alias=Identifier(this="y"))], fields=[In(this=Column(this=Identifier(this="b")), expressions=[Literal(this="p", is_string=true)])], columns=[Identifier(this="p_s"), Identifier(this="p_y")], pivot_column_naming="agg_name_if_multiple")]))))tree"},
                {"databricks",
                 R"sql(SELECT x:a.b, a?::INT, CURDATE, CAST(x AS STRING))sql", R"tree(Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a"), JSONPathKey(this="b")]), variant_extract=true), TryCast(this=Column(this=Identifier(this="a")), to=DataType(this="INT")), CurrentDate(), Cast(this=Column(this=Identifier(this="x")), to=DataType(this="TEXT"))]))tree"},
                {"databricks", R"sql(SELECT DATEDIFF(DAY, a, b), TO_DATE(x))sql",
                 R"tree(Select(expressions=[DateDiff(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a")), unit=Var(this="DAY")), TsOrDsToDate(this=Column(this=Identifier(this="x")))]))tree"},
};

TEST(HiveFamilyParser, TreesMatchTheReference) {
  // Rows run in table order. An exception thrown by parse leaves the loop, so the rows after it
  // would not be checked in that run.
  for (const Case& c : kCases) {
    // EXPECT_EQ records a mismatch and goes on, so one run lists all differing trees. The left
    // side is a std::string, which makes this a comparison of contents and not of pointers. The
    // dialect and SQL are printed only on a mismatch, to identify the row.
    EXPECT_EQ(dump(c.dialect, c.sql), c.tree) << c.dialect << ": " << c.sql;
  }
}

// Hive's CHANGE COLUMN needs the old name, the new name and a type. The input here stops after the
// old name, so the statement cannot be completed.
TEST(HiveFamilyParser, ChangeColumnWithoutTypeIsAnError) {
  try {
    // ErrorLevel::RAISE is passed explicitly because the test depends on the problem arriving as
    // an exception. The returned tree is of no interest and is dropped.
    parse("ALTER TABLE t CHANGE COLUMN a", "hive", ErrorLevel::RAISE);
    // Reached only if parse returned normally. FAIL records a fatal failure and leaves the test,
    // so a silent success cannot pass.
    FAIL() << "expected a ParseError";
  } catch (const ParseError& e) {
    // ASSERT_EQ, not EXPECT_EQ: with an empty list the test must stop here, before errors[0] is
    // read. It also pins that the one mistake is reported once.
    ASSERT_EQ(e.errors.size(), 1u);
    // The whole description is compared, so rewording the message in the parser means changing
    // this string too.
    EXPECT_EQ(e.errors[0].description,
              "Expected 'CHANGE COLUMN' to be followed by 'column_name' 'column_name' 'data_type'");
  }
}

// Pins the kind of failure for input cut off right after CAST and its opening parenthesis, where
// there is neither an operand nor a target type for the UTC conversion to inspect.
TEST(HiveFamilyParser, UtcConversionOfAnUntypedCastFailsOutsideTheGrammar) {
  // The reference fails with an AttributeError here, not with a parse error.
  bool failed = false;
  try {
    // RAISE is used here as well, so that an ordinary syntax error would surface as a ParseError
    // and be told apart from the expected exception.
    parse("SELECT FROM_UTC_TIMESTAMP(CAST(", "spark", ErrorLevel::RAISE);
  } catch (const ParseError&) {
    // Handlers are tried in order, so the specific type stands ahead of std::exception.
    // ADD_FAILURE does not leave the test, and since failed stays false the final check reports a
    // failure as well.
    ADD_FAILURE() << "a ParseError was raised";
  } catch (const std::exception&) {
    // The only place that sets the flag, reached for a standard exception that the handler above
    // did not take.
    failed = true;
  }
  // Also catches the case where parse returns without throwing, which neither handler would
  // notice.
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace sqlkit
