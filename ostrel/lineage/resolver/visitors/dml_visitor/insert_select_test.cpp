/*
 * Runs SQL through a StatementRun and checks the resulting lineage, mostly as edge strings such as
 * "s.x -> __insert_src__.x DIRECT". Statements separated by semicolons in one run share a graph
 * and the INSERT counter, which is how the tests reach ids like "__insert_src__:2.a". Metadata is
 * handed to the constructor, while hints and the table index are set on the visitor; both have to
 * be in place before run() is called. Edges and columns are read from run.lineage, single nodes by
 * fqn from run.graph.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using testing::TableColumnsProvider;
using ::testing::UnorderedElementsAre;

// Gives the first match, or null. The pointer refers into graph.edges, so it holds only as long as
// that list is unchanged.
const LineageEdge* edge_between(const LineageGraph& graph, std::string_view source,
                                std::string_view target) {
  for (const LineageEdge& edge : graph.edges) {
    if (edge.source_id == source && edge.target_id == target) return &edge;
  }
  return nullptr;
}

// Selects by the node's table, not by the prefix of its fqn, and keeps the order of the lineage's
// nodes.
std::vector<std::string> column_fqns_of(const StatementRun& run, std::string_view table) {
  std::vector<std::string> fqns;
  for (const LineageNode& node : run.lineage.nodes) {
    if (node.type == NodeType::COLUMN && node.table == table) fqns.push_back(node.fqn);
  }
  return fqns;
}

TEST(InsertSelect, OutputsReachTheListedColumnsThroughTheIntermediateTable) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) SELECT x, y + 1 FROM s");
  // An expression without an alias is named after its place, counted from 1: `y + 1` is the second
  // output, hence "_col2".
  for (const char* edge :
       {"s.x -> __insert_src__.x DIRECT", "s.y -> __insert_src__._col2 TRANSFORM [y + 1]",
        "__insert_src__.x -> t.a DIRECT", "__insert_src__._col2 -> t.b DIRECT"}) {
    EXPECT_THAT(run.edges(), Contains(edge));
  }
  // Covers the edges of the query as well as the mapping edges: the whole statement counts as an
  // INSERT.
  for (const LineageEdge& edge : run.lineage.edges) {
    EXPECT_EQ(edge.metadata.value("statement_type", ""), "INSERT");
  }
}

TEST(InsertSelect, MappingEdgesInheritThePositionOfTheirIntermediateColumn) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) SELECT x, y + 1 FROM s");
  const LineageEdge* into_x = edge_between(run.lineage, "s.x", "__insert_src__.x");
  const LineageEdge* mapped = edge_between(run.lineage, "__insert_src__.x", "t.a");
  ASSERT_NE(into_x, nullptr);
  ASSERT_NE(mapped, nullptr);
  // Comparing with the incoming edge instead of fixed offsets keeps the test independent of how
  // positions are counted.
  EXPECT_EQ(mapped->sql_start, into_x->sql_start);
  EXPECT_EQ(mapped->sql_end, into_x->sql_end);
}

TEST(InsertSelect, EachStatementMapsOnlyWhatItsOwnQueryWrote) {
  StatementRun run;
  run.run("INSERT INTO t1 SELECT a FROM s1; INSERT INTO t2 SELECT a FROM s2");
  // The full list in order, so an extra edge from the first statement's column into t2.a would
  // fail the test.
  EXPECT_THAT(
      run.edges(),
      ElementsAre("s1.a -> __insert_src__.a DIRECT", "__insert_src__.a -> t1.a DIRECT",
                  "s2.a -> __insert_src__:2.a DIRECT", "__insert_src__:2.a -> t2.a DIRECT"));
  const LineageNode* second = run.graph.get_node_by_fqn("__insert_src__:2.a");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name, "a");
  // The id keeps the statement's number while table and parent are the common ones.
  EXPECT_EQ(second->table, "__insert_src__");
  EXPECT_EQ(second->parent_id, "__insert_src__");
  EXPECT_EQ(run.graph.nodes_of_table("__insert_src__").size(), 3u);  // container and two columns
  EXPECT_EQ(run.graph.get_node_by_fqn("__insert_src__:2"), nullptr);
}

TEST(InsertSelect, InsertNestedInTheQueryKeepsItsIntermediateApart) {
  StatementRun run("postgres");
  // The outer INSERT is counted first and has the plain ids, although the nested one is completed
  // before it.
  run.run("INSERT INTO b WITH c AS (INSERT INTO a SELECT x FROM s RETURNING x) SELECT c.x FROM c");
  EXPECT_THAT(run.edges(), Contains("s.x -> __insert_src__:2.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__:2.x -> a.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("c.x -> __insert_src__.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__.x -> b.x DIRECT"));
  // Both intermediate columns are called x and end up in the same table, so only the id prefix
  // keeps the nested one away from b.
  EXPECT_THAT(run.edges(), Not(Contains("__insert_src__:2.x -> b.x DIRECT")));
}

TEST(InsertSelect, ColumnsWithoutAListAreNamedFromHintsMetadataOrOutputs) {
  struct Case {
    const char* name;
    testing::Tables metadata;
    // When not set, the visitor's hints are left untouched, which differs from an empty list.
    std::optional<std::vector<std::string>> hints;
    std::vector<std::string> edges;
  };
  const std::vector<Case> cases = {
      // An output name is spelled as the query writes it.
      {"outputs",
       {},
       std::nullopt,
       {"__insert_src__.ID -> t.ID DIRECT", "__insert_src__.Name -> t.Name DIRECT"}},
      {"metadata",
       {{"t", {"USER_ID", "USER_NAME"}}},
       std::nullopt,
       {"__insert_src__.ID -> t.USER_ID DIRECT", "__insert_src__.Name -> t.USER_NAME DIRECT"}},
      {"short metadata",
       {{"t", {"USER_ID"}}},
       std::nullopt,
       {"__insert_src__.ID -> t.USER_ID DIRECT", "__insert_src__.Name -> t.Name DIRECT"}},
      {"hints first",
       {{"t", {"USER_ID", "USER_NAME"}}},
       std::vector<std::string>{"UserId"},
       {"__insert_src__.ID -> t.UserId DIRECT", "__insert_src__.Name -> t.USER_NAME DIRECT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableColumnsProvider provider(c.metadata);
    StatementRun run("mysql", &provider);
    if (c.hints)
      run.visitor().dml_visitor().column_hints =
          std::make_shared<const ColumnHints>(ColumnHints{.ordered = {{"t", *c.hints}}});
    run.run("INSERT INTO t SELECT ID, Name FROM s");
    std::vector<std::string> mapped;
    for (const std::string& edge : run.edges()) {
      // Leaves only the edges that start at the intermediate table, so the comparison covers the
      // complete mapping and its order.
      if (edge.starts_with("__insert_src__")) mapped.push_back(edge);
    }
    EXPECT_EQ(mapped, c.edges);
  }
}

TEST(InsertSelect, NamedTargetColumnsAreCertainDerivedOnesInheritTheirConfidence) {
  // Metadata covers only the first of two positions, which gives one named and one derived column
  // in a single statement.
  TableColumnsProvider provider(testing::Tables{{"t", {"USER_ID"}}});
  StatementRun run("mysql", &provider);
  run.run("INSERT INTO t SELECT ID, Name FROM s");
  const LineageNode* named = run.graph.get_node_by_fqn("t.USER_ID");
  const LineageNode* derived = run.graph.get_node_by_fqn("t.Name");
  const LineageNode* output = run.graph.get_node_by_fqn("__insert_src__.Name");
  ASSERT_TRUE(named && derived && output);
  EXPECT_EQ(named->confidence, 1.0);
  EXPECT_EQ(derived->confidence, output->confidence);
}

TEST(InsertSelect, UnnamedOutputsTakeTheUpsertNamesNotYetUsed) {
  struct Case {
    const char* sql;
    const char* target_of_col2;
  };
  // In the first case qty is no output's name, so the unnamed column takes it. In the second the
  // only upsert name is already the first output's, so "_col2" remains.
  for (const Case& c :
       {Case{"INSERT INTO t SELECT a, b + 1 FROM s "
             "ON DUPLICATE KEY UPDATE qty = VALUES(qty)",
             "t.qty"},
        Case{"INSERT INTO t SELECT a, b + 1 FROM s ON DUPLICATE KEY UPDATE a = 1", "t._col2"}}) {
    SCOPED_TRACE(c.sql);
    StatementRun run;
    run.run(c.sql);
    EXPECT_THAT(run.edges(),
                Contains(std::string("__insert_src__._col2 -> ") + c.target_of_col2 + " DIRECT"));
  }
}

TEST(InsertSelect, MoreListedColumnsThanOutputsLeaveTheRestUnfed) {
  StatementRun run;
  // Covers both mismatches: three names for two outputs, then one name for two outputs, where y is
  // dropped without creating a column in u.
  run.run("INSERT INTO t (a, b, c) SELECT x, y FROM s; INSERT INTO u (a) SELECT x, y FROM s");
  EXPECT_THAT(column_fqns_of(run, "t"), ElementsAre("t.a", "t.b", "t.c"));
  EXPECT_THAT(run.edges(), Not(Contains(::testing::HasSubstr("-> t.c"))));
  EXPECT_THAT(column_fqns_of(run, "u"), ElementsAre("u.a"));
  EXPECT_THAT(run.warning_codes(), IsEmpty());
}

TEST(InsertSelect, WhereFilterStarIsNoOutput) {
  StatementRun run;
  run.run("INSERT INTO t SELECT a FROM s WHERE b > 0");
  // The list is exact: a filter star taken for an output would add a "t.*" column.
  EXPECT_THAT(column_fqns_of(run, "t"), ElementsAre("t.a"));
}

TEST(InsertSelect, PartitionKeysMarkEveryColumnOfThatName) {
  StatementRun run;
  // t.dt already exists from the first statement, without the mark, when the second declares it a
  // partition key; both statements share the node.
  run.run(
      "INSERT INTO t (dt) SELECT d FROM s;"
      "INSERT INTO t PARTITION (dt) (a, dt) SELECT x, d FROM s");
  const LineageNode* key = run.graph.get_node_by_fqn("t.dt");
  const LineageNode* other = run.graph.get_node_by_fqn("t.a");
  ASSERT_TRUE(key && other);
  EXPECT_EQ(key->is_partition_key, true);
  EXPECT_EQ(key->metadata.value("partition_key", false), true);
  EXPECT_NE(other->is_partition_key, true);
}

TEST(InsertSelect, TemporaryTargetIsATempTable) {
  StatementRun run("tsql");
  run.run("INSERT INTO #tmp (a) SELECT x FROM s");
  const LineageNode* table = run.graph.get_node_by_fqn("#tmp");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->type, NodeType::TEMP_TABLE);
}

// The left branch names the outputs.
TEST(InsertSelect, SetOperationOutputsFeedTheTarget) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) SELECT x, y FROM s UNION SELECT p, q FROM r");
  EXPECT_THAT(run.edges(), Contains("__insert_src__.x -> t.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__.y -> t.b DIRECT"));
}

TEST(InsertSelect, UnexpandedStarCoversTheListedColumnsItsTableHas) {
  StatementRun run;
  // The first SELECT is there to make s.a known to the graph. The star then covers a, b and c: a
  // goes through its own intermediate column, b and c come from the star itself, and z, the last
  // output, takes d.
  run.run("SELECT a FROM s; INSERT INTO t (a, b, c, d) SELECT *, z FROM s");
  EXPECT_THAT(run.edges(), Contains("s.a -> __insert_src__.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__.a -> t.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__.* -> t.b DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__.* -> t.c DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__.z -> t.d DIRECT"));
}

TEST(InsertSelect, VarsProjectionMapsStraightFromTheRows) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) SELECT x, y FROM (SELECT 1 AS x, 2 AS y) AS __vars__");
  EXPECT_THAT(run.edges(), Contains("__result__.x -> t.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__result__.y -> t.b DIRECT"));
  // The shortcut returns before the intermediate table is added.
  EXPECT_EQ(run.graph.get_node_by_fqn("__insert_src__"), nullptr);
  const LineageEdge* mapped = edge_between(run.lineage, "__result__.x", "t.a");
  ASSERT_NE(mapped, nullptr);
  // These edges are added without a position, unlike those of the ordinary path.
  EXPECT_FALSE(mapped->sql_start.has_value());
}

TEST(InsertSelect, ShortTargetNameIsLookedUpInTheTableIndex) {
  StatementRun run;
  run.visitor().dml_visitor().table_index =
      std::make_shared<const TableIndex>(TableIndex{{"orders", "sales.orders"}});
  // "Orders" matches the index entry despite its case, whereas the qualified s.orders keeps its
  // own name.
  run.run("INSERT INTO Orders (a) SELECT x FROM s; INSERT INTO s.orders (a) SELECT x FROM s");
  EXPECT_THAT(run.edges(), Contains("__insert_src__.x -> sales.orders.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__:2.x -> s.orders.a DIRECT"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
