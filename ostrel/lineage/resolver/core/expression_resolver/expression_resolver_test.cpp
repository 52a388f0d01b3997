/*
 * Runs small SQL scripts through SelectHarness and checks what they leave behind: edges as text,
 * warnings, nodes and the names of subquery containers. The parameterised suite compares the whole
 * edge list of a script in order; the tests after it first prepare the graph, context or metadata,
 * or call the resolver directly on an expression and a scope. An edge reads as source, arrow,
 * target, type, expression text in brackets and, after a question mark, a condition. Several tests
 * rest on state that the run context carries from one statement or resolver to the next, such as
 * the subquery counter and the nesting depth.
 */
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/core/expression_resolver/select_harness_test.hpp"
#include "ostrel/lineage/resolver/core/strategy/mysql.hpp"
#include "ostrel/lineage/resolver/core/strategy/oracle.hpp"
#include "ostrel/util/errors.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::SelectHarness;
using ::testing::UnorderedElementsAre;

// Overrides just the grammar and the case folding, so the tests that use it see the behaviour
// DialectStrategy supplies by itself.
class PlainStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return ""; }
  CaseFolding case_folding() const override { return CaseFolding::LOWER; }
};

// The cases below keep the addresses of these objects and are read when the tests run, so the
// strategies need to live as long as the program.
const PlainStrategy kPlain;
const MySQLStrategy kMySQL;
const OracleStrategy kOracle;

struct ScriptCase {
  const char* name;
  // Not owned: points to one of the constants above.
  const StrategyInterface* strategy;
  const char* dialect;
  // The columns known per table; a script whose list is empty has its columns made while it is
  // resolved.
  testing::TableColumns columns;
  // May hold several statements separated by semicolons, which run in order in one harness and add
  // to the same edge list.
  const char* sql;
  // The complete list in the order the edges are drawn, so an extra, missing or reordered edge
  // fails the case. An empty list means that the script draws no edge.
  std::vector<std::string> edges;
};

class SelectListTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SelectListTest, DrawsTheItemsEdges) {
  const ScriptCase& c = GetParam();
  SelectHarness harness(*c.strategy, c.dialect, c.columns);
  harness.run(c.sql);
  EXPECT_EQ(harness.edges(), c.edges);
}

// In CallInArithmetic, t.a keeps the text UPPER(t.a) that the inner call gave it, while the
// literal 1 first meets the addition and takes UPPER(t.a) + 1. In MySQLCounterVariable the old
// value of @rn and the 1 flow into the output column, and a third edge writes that column back to
// the variable; it comes last because the output column has to be complete before it can be a
// source.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SelectListTest,
    ::testing::Values(
        ScriptCase{"CallInArithmetic",
                   &kPlain,
                   "",
                   {{"t", {"a"}}},
                   "SELECT UPPER(t.a) + 1 AS x FROM t",
                   {"t.a -> __result__.x TRANSFORM [UPPER(t.a)]",
                    "__constants__.1 -> __result__.x TRANSFORM [UPPER(t.a) + 1]"}},
        ScriptCase{"AggregateWithGroupBy",
                   &kPlain,
                   "",
                   {},
                   "SELECT SUM(amount) AS s FROM orders GROUP BY dept",
                   {"orders.amount -> __result__.s AGGREGATION [SUM(amount) GROUP BY dept]"}},
        ScriptCase{"MySQLCounterVariable",
                   &kMySQL,
                   "mysql",
                   {},
                   "SELECT @rn := @rn + 1 AS rn FROM t",
                   {"__variables__.rn -> __result__.rn TRANSFORM [@rn + 1]",
                    "__constants__.1 -> __result__.rn TRANSFORM [@rn + 1]",
                    "__result__.rn -> __variables__.rn DIRECT"}},
        ScriptCase{"OracleSourcelessItems",
                   &kOracle,
                   "oracle",
                   {},
                   "SELECT SYSDATE AS d, ROWNUM AS r FROM emp",
                   {}},
        ScriptCase{"AmbiguousColumnTakesFirstMatch",
                   &kPlain,
                   "",
                   {{"s.a", {"id"}}, {"s.b", {"id"}}},
                   "SELECT id FROM s.a, s.b",
                   {"s.a.id -> __result__.id DIRECT"}},
        ScriptCase{
            "ScalarSubqueryReadsItsContainer",
            &kPlain,
            "",
            {},
            "SELECT COALESCE((SELECT MAX(b) FROM t), 0) AS m FROM u",
            {"t.b -> __subq_000001._col1 AGGREGATION [MAX(b)]",
             "__constants__.0 -> __result__.m TRANSFORM [COALESCE((SELECT MAX(b) FROM t), 0)]",
             "__subq_000001._col1 -> __result__.m TRANSFORM [COALESCE((SELECT MAX(b) FROM t), "
             "0)]"}},
        // A procedure parameter of the same name never takes the place of a qualified column.
        ScriptCase{"QualifiedColumnBeatsParameter",
                   &kPlain,
                   "",
                   {},
                   "SELECT t.amount AS y FROM t",
                   {"t.amount -> __result__.y DIRECT"}},
        // The assignment in ORDER BY is never drained into a later statement's output column.
        ScriptCase{"AssignmentOutsideTheSelectListIsDropped",
                   &kMySQL,
                   "mysql",
                   {},
                   "SELECT @n := @n + 1 AS k FROM t ORDER BY (@m := @m + 1); SELECT b AS y FROM u",
                   {"__variables__.n -> __result__.k TRANSFORM [@n + 1]",
                    "__constants__.1 -> __result__.k TRANSFORM [@n + 1]",
                    "__result__.k -> __variables__.n DIRECT", "u.b -> __result__.y DIRECT"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The warning and the match use different orders: s.b comes first in both the column list and the
// FROM clause, so the edge starts at s.b.id, yet the message names s.a first because it sorts the
// tables.
TEST(ExpressionResolverTest, AmbiguousColumnWarnsWithTheSortedTables) {
  SelectHarness harness(kPlain, "", {{"s.b", {"id"}}, {"s.a", {"id"}}});
  harness.run("SELECT id FROM s.b, s.a");
  // Asserted rather than expected, because the next lines index the first warning and must not run
  // on an empty list.
  ASSERT_EQ(harness.lineage.warnings.size(), 1u);
  EXPECT_EQ(harness.lineage.warnings[0].code, "AMBIGUOUS_COLUMN");
  EXPECT_EQ(harness.lineage.warnings[0].message,
            "Column 'id' found in multiple tables: ['s.a', 's.b']. Using first match.");
  EXPECT_EQ(harness.edges(), std::vector<std::string>{"s.b.id -> __result__.id DIRECT"});
}

TEST(ExpressionResolverTest, ProcedureParameterDoesNotCaptureQualifiedColumn) {
  SelectHarness harness(kPlain);
  // The routine and its parameter are in the graph before the script runs, so a lookup by the bare
  // name amount would have p.amount to find. The qualifier t has to rule it out.
  harness.graph.add_node({.type = NodeType::PROCEDURE, .name = "p", .fqn = "p"});
  harness.graph.add_node({.type = NodeType::PARAMETER,
                          .name = "amount",
                          .fqn = "p.amount",
                          .parent_id = "p",
                          .direction = "IN"});
  harness.run("SELECT t.amount AS y FROM t");
  EXPECT_EQ(harness.edges(), std::vector<std::string>{"t.amount -> __result__.y DIRECT"});
}

// A container takes its number before its body is resolved. The first statement uses 000001, the
// outer subquery of the second takes 000002, and the one nested inside it gets 000003.
TEST(ExpressionResolverTest, SubqueryContainersAreUniqueInTheRun) {
  SelectHarness harness(kPlain);
  harness.run(
      "SELECT (SELECT MAX(b) FROM t) + 1 AS m FROM u; "
      "SELECT (SELECT MIN(c) + (SELECT MAX(d) FROM w) FROM v) + 1 AS n FROM u");
  std::vector<std::string> edges = harness.edges();
  EXPECT_THAT(edges, Contains("t.b -> __subq_000001._col1 AGGREGATION [MAX(b)]"));
  EXPECT_THAT(edges, Contains("__subq_000001._col1 -> __result__.m TRANSFORM "
                              "[(SELECT MAX(b) FROM t) + 1]"));
  // The data flows from the inside out: w.d into container 3, container 3 into container 2, and
  // container 2 into the output column n.
  EXPECT_THAT(edges, Contains("w.d -> __subq_000003._col1 AGGREGATION [MAX(d)]"));
  EXPECT_THAT(edges, Contains("__subq_000003._col1 -> __subq_000002._col1 TRANSFORM "
                              "[MIN(c) + (SELECT MAX(d) FROM w)]"));
  EXPECT_THAT(edges, Contains("__subq_000002._col1 -> __result__.n TRANSFORM "
                              "[(SELECT MIN(c) + (SELECT MAX(d) FROM w) FROM v) + 1]"));
  // Both statements call their subquery column _col1, so a counter that began again with each
  // statement would join n to the container of the first statement.
  EXPECT_THAT(edges, Not(Contains("__subq_000001._col1 -> __result__.n TRANSFORM "
                                  "[(SELECT MIN(c) + (SELECT MAX(d) FROM w) FROM v) + 1]")));
}

TEST(ExpressionResolverTest, SubqueryWhereDrawsJoinAndFilterEdgesIntoItsOwnStar) {
  SelectHarness harness(kPlain, "", {{"db.o", {"k"}}, {"db.i", {"k", "v", "flag"}}});
  // Gives the unqualified tables o and i their database, so that they match the columns registered
  // as db.o and db.i.
  harness.context.default_db = "db";  // as after USE db
  harness.run(
      "SELECT (SELECT MAX(i.v) FROM i AS i WHERE i.k = o.k AND i.flag = 5) AS m FROM o AS o");
  std::vector<std::string> edges = harness.edges();
  // A FILTER edge carries the text of the entire WHERE clause, not just the comparison its source
  // stands in; the JOIN edge below carries only i.k = o.k.
  const std::string where = " ?WHERE i.k = o.k AND i.flag = 5";
  EXPECT_THAT(edges, Contains("db.i.k -> db.o.k JOIN ?i.k = o.k"));
  EXPECT_THAT(edges, Contains("db.i.flag -> __subq_000001.* FILTER" + where));
  EXPECT_THAT(edges, Contains("__constants__.5 -> __subq_000001.* FILTER" + where));
  // The join columns count twice: they form the JOIN edge between the two tables and also filter
  // the rows of the subquery, so both point at its star.
  EXPECT_THAT(edges, Contains("db.i.k -> __subq_000001.* FILTER" + where));
  EXPECT_THAT(edges, Contains("db.o.k -> __subq_000001.* FILTER" + where));
  // The default database applies to real tables but must not be put before a generated container
  // name, or the filter edges would end at a second star node.
  EXPECT_EQ(harness.graph.get_node_by_fqn("db.__subq_000001.*"), nullptr);
}

// Knows no table: a lazily made column scores as one the schema did not list.
class EmptyProvider : public metadata::MetadataProvider {
 public:
  metadata::ColumnList get_columns(std::string_view, std::string_view, std::string_view,
                                   std::string_view) const override {
    return nullptr;
  }
  std::optional<ObjectType> get_object_type(std::string_view, std::string_view, std::string_view,
                                            std::string_view) const override {
    return std::nullopt;
  }
  std::optional<std::string> get_view_definition(std::string_view, std::string_view,
                                                 std::string_view,
                                                 std::string_view) const override {
    return std::nullopt;
  }
};

// The subquery reads two tables with no known columns, so b is made on demand under t, the first
// of them. Its confidence shows whether the nested query still worked with the provider set on the
// outer one.
TEST(ExpressionResolverTest, NestedQueriesKeepTheCallersSchema) {
  EmptyProvider provider;
  SelectHarness harness(kPlain);
  // A plain pointer: the provider is declared before the harness and therefore destroyed after it.
  harness.metadata = &provider;
  harness.run("SELECT (SELECT MAX(b) FROM t, v) AS m FROM u");
  LineageNode* column = harness.graph.get_node_by_fqn("t.b");
  ASSERT_NE(column, nullptr);
  EXPECT_DOUBLE_EQ(column->confidence, 0.8);
}

// Left-deep operator chains are read in a loop, whatever their length: each operand is an input,
// stamped with the text of the level that adds it, cut at the edge text limit.
TEST(ExpressionResolverTest, ParsedLongOperatorChainsResolveInFull) {
  const struct {
    // Used in rotation by term index. With two operators, c1 takes index 1 and c2 index 0, so that
    // chain begins c0 + c1 - c2.
    std::vector<std::string> operators;
    int terms;
    std::string second_text;  // of the edge from c1
  } cases[] = {
      {{" OR "}, 100000, "c0 OR c1"},
      {{" + "}, 1001, "c0 + c1"},
      {{" - ", " + "}, 10000, "c0 + c1"},
  };
  for (const auto& each : cases) {
    std::string sql = "SELECT c0";
    for (int i = 1; i < each.terms; ++i) {
      sql += each.operators[i % each.operators.size()] + "c" + std::to_string(i);
    }
    SelectHarness harness(kPlain);
    harness.run(sql + " AS x FROM t");
    const auto& edges = harness.lineage.edges;
    // The operands c0, c1 and so on are all different columns, so the number of edges must equal
    // the number of terms; a chain cut short would yield fewer.
    ASSERT_EQ(edges.size(), static_cast<std::size_t>(each.terms)) << each.terms;
    EXPECT_EQ(edges[1].transform_expr, each.second_text);
    // The last operand is added by the outermost level, whose text is the whole chain and far
    // beyond the limit. A shortened text is three characters longer than EDGE_TEXT_LIMIT.
    EXPECT_EQ(edges.back().transform_expr.size(), EDGE_TEXT_LIMIT + 3) << each.terms;
  }
}

// The tuple has no handler of its own, so its columns are gathered by a walk over the subtree
// instead of by resolving the OR levels one inside the other.
TEST(ExpressionResolverTest, LeavesBelowANodeWithoutHandlerAreCollectedWithoutNesting) {
  std::string chain = "c0";
  for (int i = 1; i < 2000; ++i) chain += " OR c" + std::to_string(i);
  SelectHarness harness(kPlain);
  harness.run("SELECT (x, " + chain + ") AS y FROM t");
  // The columns c0 to c1999 make 2000 sources and x adds one more.
  EXPECT_EQ(harness.lineage.edges.size(), 2001u);
}

// With no return parameter the call itself has nothing to hand back, so y reads the arguments
// directly. They were already resolved to draw the edge into p.x, and that result has to be used
// again.
TEST(ExpressionResolverTest, RoutineWithoutReturnResolvesEachArgumentOnce) {
  SelectHarness harness(kPlain);
  harness.graph.add_node({.type = NodeType::PROCEDURE, .name = "p", .fqn = "p"});
  harness.graph.add_node(
      {.type = NodeType::PARAMETER, .name = "x", .fqn = "p.x", .parent_id = "p", .ordinal = 1});
  harness.run("SELECT p((SELECT MAX(b) FROM t)) AS y FROM u");
  std::vector<std::string> edges = harness.edges();
  EXPECT_THAT(edges, Contains("__subq_000001._col1 -> p.x DIRECT"));
  EXPECT_THAT(edges, Contains("__subq_000001._col1 -> __result__.y TRANSFORM "
                              "[P((SELECT MAX(b) FROM t))]"));
  // Resolving the argument a second time would run its subquery again and take the next container
  // number.
  EXPECT_EQ(harness.graph.get_node_by_fqn("__subq_000002"), nullptr);
}

// The OVER clause brings only ORDER BY c and refers to w for the rest, so the partition column a
// has to come from the WINDOW clause. The inputs list the function's argument first, then the
// partition, then the order.
TEST(ExpressionResolverTest, NamedWindowLendsWhatTheWindowDoesNotSay) {
  SelectHarness harness(kPlain, "", {{"t", {"x", "a", "c"}}});
  sqlkit::ParseResult parsed =
      sqlkit::parse_one("SELECT SUM(x) OVER (w ORDER BY c) FROM t WINDOW w AS (PARTITION BY a)");
  // Points into the tree held by the parse result, which must stay alive while the expression is
  // resolved.
  const sqlkit::Expr* select = parsed.statements[0];
  Scope scope;
  TableSource source{.name = "t"};
  // The scope is filled by hand because the resolver is called directly here and no query block
  // has read the FROM and WINDOW clauses.
  for (const char* column : {"x", "a", "c"}) {
    source.columns.insert_or_assign(
        column,
        &harness.graph.add_node(
            {.name = column, .fqn = std::string("t.") + column, .table = "t", .parent_id = "t"}));
  }
  // The source is moved into the scope, so its columns must be complete by now.
  scope.register_table(std::move(source));
  scope.set_named_windows({{"w", select->arg(sqlkit::key::windows).list()[0]}});
  std::vector<ResolvedNode> inputs = harness.resolver().resolve(select->expressions()[0], scope);
  std::vector<std::string> fqns;
  for (const ResolvedNode& input : inputs) fqns.push_back(input.node->fqn);
  EXPECT_THAT(fqns, ElementsAre("t.x", "t.a", "t.c"));
}

// The two resolvers share one context and continue each other's numbers, which shows that the
// counter lives in the context and not in the resolver.
TEST(ExpressionResolverTest, NextSuffixCountsForTheWholeRun) {
  SelectHarness harness(kPlain);
  ExpressionResolver first(kPlain, harness.graph, harness.context);
  ExpressionResolver second(kPlain, harness.graph, harness.context);
  EXPECT_EQ(first.next_suffix(), "000001");
  EXPECT_EQ(second.next_suffix(), "000002");
  EXPECT_EQ(first.next_suffix(4), "0003");
  // The argument is a minimum width and the digits are hexadecimal: one step past 0xFFFFFF gives
  // seven digits, which are kept in full. Cutting them to six would give 000000 and could bring
  // used names back.
  harness.context.subquery_counter = 0xFFFFFF;
  EXPECT_EQ(first.next_suffix(), "1000000");
}

// Nesting to the right is recursion: past the bound it ends as an ordinary error.
TEST(ExpressionResolverTest, DeepOperatorNestingEndsAsAnOrdinaryError) {
  SelectHarness harness(kPlain);
  // Owns the hand-built nodes, so it has to outlive every resolve call in this test.
  auto arena = sqlkit::Arena::create();
  auto column = [&](int i) -> sqlkit::Expr* {
    return sqlkit::column(*arena, "c" + std::to_string(i));
  };
  // Each round puts a new column on the left and the chain so far on the right, which nests one
  // level deeper. The loop builds from the innermost level outwards, so the construction itself
  // needs no recursion.
  sqlkit::Expr* chain = column(0);
  for (int i = 1; i < 100000; ++i) {
    sqlkit::Expr* left = column(i);
    chain = arena->make(sqlkit::exp::Or,
                        {{sqlkit::key::this_, left}, {sqlkit::key::expression, chain}});
  }
  Scope scope;
  EXPECT_THROW(harness.resolver().resolve(chain, scope), InternalError);
  // The depth has to fall back to zero while the exception unwinds; levels left over would count
  // against the bound for every later expression in the run.
  EXPECT_EQ(harness.context.resolve_depth, 0);
  // A shallow expression resolves afterwards as usual.
  EXPECT_EQ(harness.resolver().resolve(column(1), scope).size(), 1u);
}

TEST(ExpressionResolverTest, NullAndAliasesResolveAsTheirExpression) {
  SelectHarness harness(kPlain);
  Scope scope;
  EXPECT_THAT(harness.resolver().resolve(nullptr, scope), IsEmpty());
  // A null expression gives no inputs and also leaves no node behind in the graph.
  EXPECT_EQ(harness.lineage.nodes.size(), 0u);
  // Both aliases are looked through, and neither counts as a transformation: the input is a itself
  // with a DIRECT edge. Its name has no table because the scope is empty.
  sqlkit::ParseResult parsed = sqlkit::parse_one("SELECT (a AS x) AS y");
  std::vector<ResolvedNode> inputs =
      harness.resolver().resolve(parsed.statements[0]->expressions()[0], scope);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].node->fqn, "a");
  EXPECT_EQ(inputs[0].edge_type, EdgeType::DIRECT);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
