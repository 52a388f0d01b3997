// What each kind of expression reads, with the edge type and texts of every input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/strategy/gaussdb.hpp"
#include "ostrel/lineage/resolver/core/strategy/mysql.hpp"
#include "ostrel/lineage/resolver/core/strategy/oracle.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Leaves everything but the grammar and the case folding to DialectStrategy; dialect rules come
// into play only in the cases that name another strategy.
class PlainStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return ""; }
  CaseFolding case_folding() const override { return CaseFolding::LOWER; }
};

// HandlerCase holds pointers to these, so they must outlive the test run.
const PlainStrategy kPlain;
const OracleStrategy kOracle;
const GaussDBStrategy kGauss;

// Writes an input as one line so that a case can compare all its properties at once, for example
// t.x AGGREGATION [WHEN SUM(x) > 100] ?SUM(x) > 100 agg. Empty parts are left out, so an expected
// line without brackets also asserts that no text was set. The node and the edge type must both be
// present.
std::string describe(const ResolvedNode& input) {
  std::string out = input.node->fqn + " " + std::string(to_string(*input.edge_type));
  if (!input.transform_expr.empty()) out += " [" + input.transform_expr + "]";
  if (!input.condition.empty()) out += " ?" + input.condition;
  if (input.is_aggregate) out += " agg";
  return out;
}

// Tables t (a, b, c, x, name, amount, region, day, status) and u (k), registered in one scope.
class HandlerFixture {
 public:
  // The resolver works on this fixture's graph and context, so a test can change either one later
  // and the next call sees it.
  explicit HandlerFixture(const StrategyInterface& strategy) : resolver(strategy, graph, context) {
    add_table("t", {"a", "b", "c", "x", "name", "amount", "region", "day", "status", "tags"});
    add_table("u", {"k"});
  }

  // Enters the table and its columns in the graph and registers the same column nodes in the
  // scope, so a resolved column is the graph's own node and its edges can be checked by name.
  void add_table(const std::string& fqn, const std::vector<std::string>& columns) {
    graph.add_node({.type = NodeType::TABLE, .name = fqn, .fqn = fqn, .table = fqn});
    TableSource source{.name = fqn, .fqn = fqn};
    for (const std::string& column : columns) {
      // The scope stores the addresses of the graph's nodes, which therefore have to stay in place
      // while further nodes are added.
      source.columns.insert_or_assign(
          column, &graph.add_node(
                      {.name = column, .fqn = fqn + "." + column, .table = fqn, .parent_id = fqn}));
    }
    scope.register_table(std::move(source));
  }

  // Resolves the first item of a SELECT and returns its inputs in order. Graph, context and scope
  // carry over between calls on one fixture, so nodes made by an earlier call are still there for
  // the next.
  std::vector<std::string> resolve_item(const std::string& item, const std::string& dialect = "") {
    // The FROM clause is only there to complete the statement. The sources come from the fixture's
    // scope, which is why COUNT(*) reads both t.* and u.*. The parse result is kept in a member so
    // the tree still exists after the call, when pending assignments are run.
    parsed = sqlkit::parse_one("SELECT " + item + " FROM t", dialect);
    std::vector<std::string> out;
    for (const ResolvedNode& input :
         resolver.resolve(parsed.statements[0]->expressions()[0], scope)) {
      out.push_back(describe(input));
    }
    return out;
  }

  // Members are constructed in the order of declaration: the graph takes the lineage and the
  // context, and the resolver takes the graph, so this order must be kept.
  LineageGraph lineage;
  ResolutionContext context;
  GraphBuilder graph{lineage, context};
  Scope scope;
  ExpressionResolver resolver;
  sqlkit::ParseResult parsed;
};

struct HandlerCase {
  const char* name;
  const char* item;
  std::vector<std::string> inputs;
  // The last two fields have defaults, so a case states them only when it needs another dialect.
  // They are independent: the strategy guides the resolver and the dialect guides the parser, and
  // the system variable cases parse MySQL under the plain strategy.
  const StrategyInterface* strategy = &kPlain;
  const char* dialect = "";
};

class HandlerTest : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(HandlerTest, ReadsItsInputs) {
  const HandlerCase& c = GetParam();
  // A new fixture for each case keeps nodes, variables and counters of one expression out of the
  // next.
  HandlerFixture fixture(*c.strategy);
  // Compares in order, so the cases also fix the sequence of the inputs, such as the condition of
  // a CASE before its result.
  EXPECT_EQ(fixture.resolve_item(c.item, c.dialect), c.inputs);
}

// The cases show which text wins. Operators keep the innermost one: in (a + b) * c, the inputs a
// and b say a + b and only c shows the whole product. Calls replace it with the outermost. In a
// window, the function's own inputs show just the call, while the partition and order columns add
// the OVER clause after a plus sign. MAX(SYSDATE) under Oracle reads the stars because its
// argument has no source that the aggregate could use.
INSTANTIATE_TEST_SUITE_P(
    Expressions, HandlerTest,
    ::testing::Values(
        HandlerCase{"Paren", "(a)", {"t.a DIRECT"}},
        HandlerCase{"Negation", "-a", {"t.a TRANSFORM"}},
        HandlerCase{"Comparison", "a = b", {"t.a DIRECT", "t.b DIRECT"}},
        HandlerCase{"ConnectorOverComparisons",
                    "a = b AND c > x",
                    {"t.a TRANSFORM [a = b AND c > x]", "t.b TRANSFORM [a = b AND c > x]",
                     "t.c TRANSFORM [a = b AND c > x]", "t.x TRANSFORM [a = b AND c > x]"}},
        HandlerCase{
            "InnermostOperatorKeepsItsText",
            "(a + b) * c",
            {"t.a TRANSFORM [a + b]", "t.b TRANSFORM [a + b]", "t.c TRANSFORM [(a + b) * c]"}},
        HandlerCase{"OutermostCallWins", "UPPER(TRIM(a))", {"t.a TRANSFORM [UPPER(TRIM(a))]"}},
        HandlerCase{"AggregateInsideCallStaysAggregated",
                    "ABS(SUM(x))",
                    {"t.x AGGREGATION [ABS(SUM(x))] agg"}},
        HandlerCase{"CountStarReadsStarNodes",
                    "COUNT(*)",
                    {"t.* AGGREGATION [COUNT(*)] agg", "u.* AGGREGATION [COUNT(*)] agg"}},
        HandlerCase{
            "CountDistinct", "COUNT(DISTINCT a)", {"t.a AGGREGATION [COUNT(DISTINCT a)] agg"}},
        HandlerCase{
            "SimpleCase",
            "CASE status WHEN 'A' THEN amount ELSE 0 END",
            {"t.status TRANSFORM [CASE status]", "__constants__.'A' TRANSFORM [WHEN 'A'] ?'A'",
             "t.amount TRANSFORM [THEN amount]", "__constants__.0 TRANSFORM [ELSE 0]"}},
        HandlerCase{"AggregatedCase",
                    "CASE WHEN SUM(x) > 100 THEN 'big' END",
                    {"t.x AGGREGATION [WHEN SUM(x) > 100] ?SUM(x) > 100 agg",
                     "__constants__.100 AGGREGATION [WHEN SUM(x) > 100] ?SUM(x) > 100",
                     "__constants__.'big' AGGREGATION [THEN 'big']"}},
        HandlerCase{"CastParameters",
                    "CAST(amount AS DECIMAL(10, 2))",
                    {"t.amount TRANSFORM [CAST(amount AS DECIMAL(10, 2))]",
                     "__constants__.10 TRANSFORM [CAST(amount AS DECIMAL(10, 2))]",
                     "__constants__.2 TRANSFORM [CAST(amount AS DECIMAL(10, 2))]"}},
        HandlerCase{"TryCastReadsAsCast", "TRY_CAST(x AS INT)", {"t.x TRANSFORM [CAST(x AS INT)]"}},
        HandlerCase{"InList",
                    "x IN (1, 2)",
                    {"t.x DIRECT", "__constants__.1 DIRECT", "__constants__.2 DIRECT"}},
        HandlerCase{"Between", "x BETWEEN a AND b", {"t.x DIRECT", "t.a DIRECT", "t.b DIRECT"}},
        HandlerCase{"NumericSubscriptIsSkipped", "tags[1]", {"t.tags DIRECT"}},
        HandlerCase{"FilterClause",
                    "SUM(amount) FILTER(WHERE region = 'EU')",
                    {"t.amount AGGREGATION [SUM(amount) FILTER(WHERE region = 'EU')] agg",
                     "t.region FILTER [SUM(amount) FILTER(WHERE region = 'EU')]",
                     "__constants__.'EU' FILTER [SUM(amount) FILTER(WHERE region = 'EU')]"}},
        HandlerCase{"WithinGroup",
                    "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY amount)",
                    {"__constants__.0.5 AGGREGATION [PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY "
                     "amount)] agg",
                     "t.amount AGGREGATION [PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY amount)] "
                     "agg"}},
        HandlerCase{"WindowSides",
                    "SUM(amount) OVER (PARTITION BY region ORDER BY day)",
                    {"t.amount AGGREGATION [SUM(amount)]",
                     "t.region AGGREGATION [SUM(amount) + OVER (PARTITION BY region ORDER BY day)]",
                     "t.day AGGREGATION [SUM(amount) + OVER (PARTITION BY region ORDER BY day)]"}},
        HandlerCase{"WindowLiteralOnTheWindowSide",
                    "ROW_NUMBER() OVER (ORDER BY 1)",
                    {"__constants__.1 TRANSFORM [ROW_NUMBER() OVER (ORDER BY 1)]"}},
        HandlerCase{
            "GaussNthValueIsTransform",
            "NTH_VALUE(x, 2) OVER (ORDER BY day)",
            {"t.x TRANSFORM [NTH_VALUE(x, 2)]", "__constants__.2 TRANSFORM [NTH_VALUE(x, 2)]",
             "t.day TRANSFORM [NTH_VALUE(x, 2) + OVER (ORDER BY day)]"},
            &kGauss},
        HandlerCase{"GenericTupleOncePerSource",
                    "(a, 1, a, 'x')",
                    {"t.a TRANSFORM [(a, 1, a, 'x')]", "__constants__.1 TRANSFORM [(a, 1, a, 'x')]",
                     "__constants__.'x' TRANSFORM [(a, 1, a, 'x')]"}},
        HandlerCase{"OracleSysdateReadsNothing", "SYSDATE", {}, &kOracle, "oracle"},
        HandlerCase{"OracleMaxOfSysdateReadsTheStars",
                    "MAX(SYSDATE)",
                    {"t.* AGGREGATION [MAX(CURRENT_TIMESTAMP())] agg",
                     "u.* AGGREGATION [MAX(CURRENT_TIMESTAMP())] agg"},
                    &kOracle,
                    "oracle"},
        HandlerCase{"NullLiteral", "NULL", {"__constants__.NULL DIRECT"}},
        HandlerCase{"NationalString", "N'abc'", {"__constants__.abc DIRECT"}},
        HandlerCase{"AnonymousWithoutArguments", "MY_FN()", {"__func__.MY_FN TRANSFORM [MY_FN()]"}},
        HandlerCase{"LambdaParameterIsNoSource",
                    "FILTER(tags, x -> x > a)",
                    {"t.tags TRANSFORM [FILTER(tags, x -> x > a)]",
                     "t.a TRANSFORM [FILTER(tags, x -> x > a)]"}},
        HandlerCase{"StarAfterExpression", "(UPPER(a)).*", {"t.a TRANSFORM [UPPER(a)]"}},
        HandlerCase{"FieldOfExpression", "(a).fld", {"t.a DIRECT"}},
        HandlerCase{"IntervalFallsBackToItsLeaves",
                    "INTERVAL '1' DAY",
                    {"__constants__.'1' TRANSFORM [INTERVAL '1' DAY]"}},
        HandlerCase{"SystemVariableWithKind",
                    "@@GLOBAL.max_connections",
                    {"__variables__.GLOBAL.max_connections DIRECT"},
                    &kPlain,
                    "mysql"},
        HandlerCase{"SystemVariableSharesTheUserVariable",
                    "@@autocommit",
                    {"__variables__.autocommit DIRECT"},
                    &kPlain,
                    "mysql"},
        HandlerCase{"AtTimeZone",
                    "day AT TIME ZONE 'UTC'",
                    {"t.day TRANSFORM", "__constants__.'UTC' TRANSFORM"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same quoted text is resolved under two SQL modes. It starts as a string constant, and with
// ANSI_QUOTES it becomes the column t.amount.
TEST(DispatchTest, DoubleQuotedStringsAreColumnsUnderAnsiQuotes) {
  HandlerFixture fixture(kPlain);
  EXPECT_THAT(fixture.resolve_item("\"amount\"", "mysql"),
              ElementsAre("__constants__.'amount' DIRECT"));
  // Set between calls on the same resolver, so the mode must be read from the context at each
  // resolve and not once at construction.
  fixture.context.current_sql_mode = {"ANSI_QUOTES"};
  EXPECT_THAT(fixture.resolve_item("\"amount\"", "mysql"), ElementsAre("t.amount DIRECT"));
  // Text that is not a valid identifier stays a string even under ANSI_QUOTES; the space here and
  // the leading digit in the next case both rule out a column.
  EXPECT_THAT(fixture.resolve_item("\"two words\"", "mysql"),
              ElementsAre("__constants__.'two words' DIRECT"));
  EXPECT_THAT(fixture.resolve_item("\"1abc\"", "mysql"),
              ElementsAre("__constants__.'1abc' DIRECT"));
  // The mode concerns quoted text only, so a number remains a constant.
  EXPECT_THAT(fixture.resolve_item("42", "mysql"), ElementsAre("__constants__.42 DIRECT"));
}

TEST(DispatchTest, ValidIdentifiers) {
  EXPECT_TRUE(is_valid_identifier("_a1"));
  // Letters outside ASCII are accepted, so the check has to cope with characters of more than one
  // byte.
  EXPECT_TRUE(is_valid_identifier("größe"));
  EXPECT_FALSE(is_valid_identifier(""));
  // Blank text is refused just as empty text is.
  EXPECT_FALSE(is_valid_identifier("  "));
  EXPECT_FALSE(is_valid_identifier("1a"));
  EXPECT_FALSE(is_valid_identifier("a-b"));
}

// The script writes pkg.f and the graph holds PKG.F. The lookup ignores case and the input takes
// the spelling of the existing node.
TEST(FunctionCallTest, QualifiedCallFindsTheFunctionNodeWhateverItsCase) {
  HandlerFixture fixture(kPlain);
  fixture.graph.add_node({.type = NodeType::FUNCTION, .name = "F", .fqn = "PKG.F"});
  EXPECT_THAT(fixture.resolve_item("pkg.f()"), ElementsAre("PKG.F TRANSFORM [PKG.F()]"));
  // A node under the script's spelling would split one function in two, and the calls would no
  // longer meet its definition.
  EXPECT_EQ(fixture.graph.get_node_by_fqn("pkg.f"), nullptr);
}

// The call must be looked up as d.s.f with all its qualifiers; f or s.f alone would not reach the
// parameters registered under the full name.
TEST(FunctionCallTest, EveryQualifierNamesTheCall) {
  HandlerFixture fixture(kPlain);
  fixture.graph.add_node({.type = NodeType::FUNCTION, .name = "f", .fqn = "d.s.f"});
  fixture.graph.add_node({.type = NodeType::PARAMETER,
                          .name = "p",
                          .fqn = "d.s.f.p",
                          .parent_id = "d.s.f",
                          .ordinal = 1});
  // The direction marks this parameter as the result: it takes no argument, and the call reads
  // from it.
  fixture.graph.add_node({.type = NodeType::PARAMETER,
                          .name = "ret",
                          .fqn = "d.s.f.ret",
                          .parent_id = "d.s.f",
                          .direction = "RETURN"});
  // The caller reads the return parameter directly, so the edge is DIRECT while its text still
  // shows the call.
  EXPECT_THAT(fixture.resolve_item("d.s.f(x)"), ElementsAre("d.s.f.ret DIRECT [D.S.F(x)]"));
  // The edge from the argument to the parameter is drawn in the graph as a side effect of
  // resolving and does not appear among the returned inputs.
  EXPECT_TRUE(fixture.graph.has_edge("t.x", "d.s.f.p"));
}

// The parameters are added as second, late, first, so binding by the order of insertion would give
// a to second. By ordinal, a goes to first and b + 1 to second; late has no ordinal and follows
// the numbered ones, taking c.
TEST(FunctionCallTest, ArgumentsBindByParameterOrdinal) {
  HandlerFixture fixture(kPlain);
  fixture.graph.add_node({.type = NodeType::FUNCTION, .name = "f", .fqn = "f"});
  fixture.graph.add_node({.type = NodeType::PARAMETER,
                          .name = "second",
                          .fqn = "f.second",
                          .parent_id = "f",
                          .ordinal = 2});
  fixture.graph.add_node(
      {.type = NodeType::PARAMETER, .name = "late", .fqn = "f.late", .parent_id = "f"});
  fixture.graph.add_node({.type = NodeType::PARAMETER,
                          .name = "first",
                          .fqn = "f.first",
                          .parent_id = "f",
                          .ordinal = 1});
  // The returned inputs are ignored, since this test is about the edges drawn into the parameters.
  fixture.resolve_item("f(a, b + 1, c, x)");
  EXPECT_TRUE(fixture.graph.has_edge("t.a", "f.first"));
  EXPECT_TRUE(fixture.graph.has_edge("t.b", "f.second"));
  // An argument expression binds with all its sources: both b and the constant 1 flow into the
  // second parameter.
  EXPECT_TRUE(fixture.graph.has_edge("__constants__.1", "f.second"));
  EXPECT_TRUE(fixture.graph.has_edge("t.c", "f.late"));
  // The fourth argument has no parameter left, so it draws no edge and must not be added to the
  // last one.
  EXPECT_FALSE(fixture.graph.has_edge("t.x", "f.late"));
}

// A bare word could match any node by name. The column other.p1 must not be taken, whereas a
// routine parameter is found even when its case differs.
TEST(VariableTest, BareWordBindsOnlyToRoutineParametersAndVariables) {
  HandlerFixture fixture(kPlain);
  fixture.graph.add_node({.name = "p1", .fqn = "other.p1", .table = "other"});
  fixture.parsed = sqlkit::parse_one("SET @x = p1", "mysql");
  sqlkit::Expr* value = fixture.parsed.statements[0]->find(sqlkit::exp::Var);
  // Stops the test here if the parser gave no such node, since the pointer is dereferenced next.
  ASSERT_NE(value, nullptr);
  std::vector<ResolvedNode> inputs = fixture.resolver.resolve_var(*value, fixture.scope);
  ASSERT_EQ(inputs.size(), 1u);
  // Says only what the word must not bind to; the node it does read is left open.
  EXPECT_NE(inputs[0].node->fqn, "other.p1");
  fixture.graph.add_node(
      {.type = NodeType::PARAMETER, .name = "P1", .fqn = "proc.P1", .parent_id = "proc"});
  // The same expression is resolved again after the parameter was added, so the lookup has to
  // search the current graph rather than keep its first answer.
  inputs = fixture.resolver.resolve_var(*value, fixture.scope);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].node->fqn, "proc.P1");
}

// An assignment inside an expression can't be connected at once, because the output column that
// holds its value doesn't exist yet. Resolving queues one connect per variable, and they run once
// the target is known.
TEST(AssignmentTest, NestedAssignmentsConnectInnerFirst) {
  HandlerFixture fixture(kPlain);
  fixture.resolve_item("@a := @b := x", "mysql");
  ASSERT_EQ(fixture.resolver.pending_var_connects().size(), 2u);
  fixture.graph.add_node({.name = "out", .fqn = "__result__.out"});
  // Connects the given column to each queued variable and empties the queue, so a later output
  // column doesn't receive the same assignments again.
  fixture.resolver.run_pending_var_connects("__result__.out");
  EXPECT_THAT(fixture.resolver.pending_var_connects(), IsEmpty());
  ASSERT_EQ(fixture.lineage.edges.size(), 2u);
  // In @a := @b := x the inner assignment happens first, so the edge to b comes before the edge to
  // a.
  EXPECT_EQ(fixture.lineage.edges[0].target_id, "__variables__.b");
  EXPECT_EQ(fixture.lineage.edges[1].target_id, "__variables__.a");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
