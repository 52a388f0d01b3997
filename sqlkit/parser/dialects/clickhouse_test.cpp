// ClickHouse's grammar: each case's tree is the reference's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/parser/dialects/clickhouse.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

// One grammar case: a query and the complete dump expected for it, so an extra or missing argument
// in the tree fails the case just as a wrong node does.
struct Case {
  const char* sql;
  const char* tree;
};

// Goes through the public parse call with the dialect's name, which covers the choice of dialect
// and the tokenizer as well as the grammar rules.
std::string dump(std::string_view sql) {
  return testing_util::joined_dumps(parse(sql, "clickhouse"));
}

// The dumps leave out arguments that are false: parse_types marks UInt32 as not nullable, yet its
// dump is just DataType(this="UINT"). Type names appear in their normalized form, UInt8 as
// UTINYINT. When a rule changes the shape of its tree, the expected text here has to change with
// it. Several cases combine rules on purpose, such as a GLOBAL ANY LEFT JOIN followed by an ARRAY
// JOIN, where the first join must still hold a Table and the second a Column.
const Case kCases[] = {
    // Aggregate combinators and parameterized aggregates.
    {R"sql(SELECT sumIf(x, y), uniqExactMergeIf(z, w) FROM t)sql",
     R"sql(Select(expressions=[CombinedAggFunc(this="sumIf", expressions=[Column(this=Identifier(this="x")), Column(this=Identifier(this="y"))]), CombinedAggFunc(this="uniqExactMergeIf", expressions=[Column(this=Identifier(this="z")), Column(this=Identifier(this="w"))])], from_=From(this=Table(this=Identifier(this="t")))))sql"},
    {R"sql(SELECT quantile(0.9)(x), quantiles(0.1, 0.5)(x) OVER (PARTITION BY y))sql",
     R"sql(Select(expressions=[Quantile(this=Column(this=Identifier(this="x")), quantile=Literal(this="0.9")), Window(this=ParameterizedAgg(this="quantiles", expressions=[Literal(this="0.1"), Literal(this="0.5")], params=[Column(this=Identifier(this="x"))]), partition_by=[Column(this=Identifier(this="y"))], over="OVER")]))sql"},
    // Query parameters.
    {R"sql(SELECT {abc: UInt32}, {t: Identifier})sql",
     R"sql(Select(expressions=[Placeholder(this=Var(this="abc"), kind=DataType(this="UINT")), Placeholder(this=Var(this="t"), kind="Identifier")]))sql"},
    // GLOBAL and ANY joins; ARRAY JOIN names columns.
    {R"sql(SELECT * FROM a GLOBAL ANY LEFT JOIN b USING (c) ARRAY JOIN arr AS el)sql",
     R"sql(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="a"))), joins=[Join(this=Table(this=Identifier(this="b")), side="LEFT", kind="ANY", using=[Identifier(this="c")], global_="GLOBAL"), Join(this=Alias(this=Column(this=Identifier(this="arr")), alias=Identifier(this="el")), kind="ARRAY")]))sql"},
    // Scalar CTEs and the ternary operator.
    {R"sql(WITH 1 + 1 AS two SELECT x ? two : 2)sql",
     R"sql(Select(with_=With(expressions=[CTE(this=Add(this=Literal(this="1"), expression=Literal(this="1")), alias=TableAlias(this=Identifier(this="two")), scalar=true)]), expressions=[If(this=Column(this=Identifier(this="x")), true=Column(this=Identifier(this="two")), false=Literal(this="2"))]))sql"},
    // FINAL, PREWHERE, SETTINGS and FORMAT.
    {R"sql(SELECT * FROM t FINAL PREWHERE a = 1 SETTINGS max_threads = 8 FORMAT JSON)sql",
     R"sql(Select(expressions=[Star()], from_=From(this=Final(this=Table(this=Identifier(this="t")))), prewhere=PreWhere(this=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))), settings=[EQ(this=Column(this=Identifier(this="max_threads")), expression=Literal(this="8"))], format=Identifier(this="JSON")))sql"},
    // GLOBAL NOT IN, map literals, JSON array casts.
    {R"sql(SELECT x GLOBAL NOT IN (SELECT y FROM t), {'a': 1}, json.a[][])sql",
     R"sql(Select(expressions=[Not(this=In(this=Column(this=Identifier(this="x")), query=Subquery(this=Select(expressions=[Column(this=Identifier(this="y"))], from_=From(this=Table(this=Identifier(this="t"))))), is_global=true)), VarMap(keys=Array(expressions=[Literal(this="a", is_string=true)]), values=Array(expressions=[Literal(this="1")])), JSONCast(this=Column(this=Identifier(this="a"), table=Identifier(this="json")), to=DataType(this="ARRAY", expressions=[DataType(this="ARRAY", expressions=[DataType(this="JSON")], nested=true)], nested=true))]))sql"},
    // Table DDL: CODEC, INDEX ... TYPE ... GRANULARITY, ENGINE, expression partition keys.
    {R"sql(CREATE TABLE t (a UInt8 CODEC(ZSTD), INDEX i a TYPE minmax GRANULARITY 4) ENGINE=MergeTree() PARTITION BY toYYYYMM(d) ORDER BY a)sql",
     R"sql(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="UTINYINT"), constraints=[ColumnConstraint(kind=CompressColumnConstraint(this=[Column(this=Identifier(this="ZSTD"))]))]), IndexColumnConstraint(this=Identifier(this="i"), index_type=Var(this="minmax"), expression=Column(this=Identifier(this="a")), granularity=Literal(this="4"))]), kind="TABLE", properties=Properties(expressions=[EngineProperty(this=Anonymous(this="MergeTree")), PartitionedByProperty(this=Anonymous(this="toYYYYMM", expressions=[Column(this=Identifier(this="d"))])), Order(expressions=[Ordered(this=Column(this=Identifier(this="a")))])])))sql"},
    {R"sql(DETACH TABLE IF EXISTS t ON CLUSTER c PERMANENTLY SYNC)sql",
     R"sql(Detach(this=Table(this=Identifier(this="t")), kind="TABLE", exists=true, cluster=OnCluster(this=Identifier(this="c")), permanent=true, sync=true))sql"},
    // VALUES rows of one column.
    {R"sql(SELECT * FROM VALUES (1, 2, 3))sql",
     R"sql(Select(expressions=[Star()], from_=From(this=Values(expressions=[Tuple(expressions=[Tuple(expressions=[Literal(this="1")]), Tuple(expressions=[Literal(this="2")]), Tuple(expressions=[Literal(this="3")])])]))))sql"},
};

TEST(ClickHouseParserTest, TreesMatchTheReference) {
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the failing cases, each
  // with its SQL text.
  for (const Case& c : kCases) EXPECT_EQ(dump(c.sql), c.tree) << c.sql;
}

// Exercises the name splitter by itself, without parsing a query; parse_function relies on its
// answer to choose the aggregate's node class.
TEST(ClickHouseParserTest, ResolvesStackedCombinators) {
  std::string base;
  std::vector<std::string> suffixes;
  // ASSERT stops the test here on failure, because base and suffixes would have nothing meaningful
  // to compare afterwards.
  ASSERT_TRUE(ClickHouseParser::resolve_aggregate("sumSimpleStateIfMerge", base, suffixes));
  EXPECT_EQ(base, "sum");
  // Suffixes are listed from left to right as they stand in the name, after the base: sum, then
  // SimpleState, If and Merge.
  EXPECT_EQ(suffixes, (std::vector<std::string>{"SimpleState", "If", "Merge"}));
  ASSERT_TRUE(ClickHouseParser::resolve_aggregate("uniq", base, suffixes));
  // The vector still held three suffixes from the call above, so this also checks that a name
  // without combinators clears the output rather than adding to it.
  EXPECT_TRUE(suffixes.empty());
  // Ending in If is not enough: what remains, toDate, is no aggregate, so the name is refused and
  // stays an ordinary function.
  EXPECT_FALSE(ClickHouseParser::resolve_aggregate("toDateIf", base, suffixes));
  // A combinator with no aggregate before it is refused as well, which keeps the function name If
  // from being split into an empty base and a suffix.
  EXPECT_FALSE(ClickHouseParser::resolve_aggregate("If", base, suffixes));
}

// Since the type has already been read when the input ends, parse_query_parameter raises an error
// here. Without any type it would have rewound and returned null.
TEST(ClickHouseParserTest, UnclosedQueryParameterIsAnError) {
  EXPECT_THROW(parse("SELECT {abc: UInt32", "clickhouse"), ParseError);
}

}  // namespace
}  // namespace sqlkit
