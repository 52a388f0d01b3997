/*
 * Parses whole SQL scripts in the postgres dialect, resolves them into a lineage graph and checks
 * the edges and the explorer tree that come out. Edges are first turned into text lines, so a test
 * can ask for one expected edge without fixing the order or number of the others. Facts the lines
 * leave out, such as the join kind or the statement type, are read from the edge itself. The tests
 * share no state; each one builds its own graph.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

// Whole scripts through every statement visitor. Disabled until the INSERT, CREATE and UPDATE
// visitors are in the tree; run them with --gtest_also_run_disabled_tests.
namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;

parser::NormalizedAST parse(std::string_view sql) {
  return parser::get_default_registry()->parse(sql, "postgres");
}

std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    std::string line =
        edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
    // JOIN and FILTER edges carry their text as the condition.
    const std::string& text =
        edge.transform_expr.empty() && edge.condition ? *edge.condition : edge.transform_expr;
    // Edges with neither an expression nor a condition get no brackets, so a plain DIRECT line
    // ends at its type.
    if (!text.empty()) line += " [" + text + "]";
    lines.push_back(line);
  }
  return lines;
}

// Returns the first edge of that pair whatever its type, or null. The pointer leads into the
// graph's own edge list, so the graph must outlive it.
const LineageEdge* find_edge(const LineageGraph& graph, std::string_view source,
                             std::string_view target) {
  for (const LineageEdge& edge : graph.edges) {
    if (edge.source_id == source && edge.target_id == target) return &edge;
  }
  return nullptr;
}

TEST(LineageResolverEndToEnd, ScriptEndToEndInsertSelectWithJoinAndGroupBy) {
  LineageGraph graph = LineageResolver().resolve(parse(
      "INSERT INTO sales_by_region (region, total) SELECT c.region, SUM(o.amount) AS total FROM "
      "orders o JOIN customers c ON o.customer_id = c.id GROUP BY c.region"));
  std::vector<std::string> lines = edge_lines(graph);
  // Each output column is followed hop by hop: base table, join result, insert source, target
  // table. The aliases c and o do not show up in the ids.
  EXPECT_THAT(lines, Contains("customers.region -> __join_0__.region DIRECT"));
  EXPECT_THAT(lines, Contains("__join_0__.region -> __insert_src__.region DIRECT"));
  EXPECT_THAT(lines, Contains("__insert_src__.region -> sales_by_region.region DIRECT"));
  EXPECT_THAT(lines, Contains("orders.amount -> __join_0__.amount DIRECT"));
  EXPECT_THAT(lines, Contains("__join_0__.amount -> __insert_src__.total AGGREGATION "
                              "[SUM(o.amount) GROUP BY c.region]"));
  EXPECT_THAT(lines, Contains("__insert_src__.total -> sales_by_region.total DIRECT"));
  // The join condition is an edge of its own between the two key columns, beside the data flow
  // through __join_0__.
  const LineageEdge* join = find_edge(graph, "orders.customer_id", "customers.id");
  // ASSERT ends the test here on null, before the pointer is read below.
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->type, EdgeType::JOIN);
  EXPECT_EQ(join->condition, "o.customer_id = c.id");
  EXPECT_EQ(join->metadata.value("join_kind", ""), "INNER");
  // The insert source may be fed by the join result but not by the joined tables themselves. A
  // direct edge from orders or customers would be a second path around __join_0__, which the
  // Contains checks above would not notice.
  for (const LineageEdge& edge : graph.edges) {
    if (edge.target_id.starts_with("__insert_src__")) {
      EXPECT_FALSE(edge.source_id.starts_with("orders.") ||
                   edge.source_id.starts_with("customers."))
          << edge.source_id << " -> " << edge.target_id;
    }
  }
}

TEST(LineageResolverEndToEnd, ScriptEndToEndCreateView) {
  LineageGraph graph = LineageResolver().resolve(
      parse("CREATE VIEW big_orders AS SELECT o.id, o.amount - o.discount AS net FROM orders o "
            "WHERE o.amount > 100"));
  std::vector<std::string> lines = edge_lines(graph);
  EXPECT_THAT(lines, Contains("orders.id -> __big_orders_src__.id DIRECT"));
  EXPECT_THAT(lines, Contains("__big_orders_src__.id -> big_orders.id DIRECT"));
  // An expression over two columns gives one edge per column, both with the full expression as
  // text.
  EXPECT_THAT(lines, Contains("orders.amount -> __big_orders_src__.net TRANSFORM "
                              "[o.amount - o.discount]"));
  EXPECT_THAT(lines, Contains("orders.discount -> __big_orders_src__.net TRANSFORM "
                              "[o.amount - o.discount]"));
  EXPECT_THAT(lines, Contains("__big_orders_src__.net -> big_orders.net DIRECT"));
  // A WHERE clause acts on whole rows, so its edges end at the star of the view's source rather
  // than at one column. The literal 100 is a source too, under __constants__.
  EXPECT_THAT(lines,
              Contains("orders.amount -> __big_orders_src__.* FILTER [WHERE o.amount > 100]"));
  EXPECT_THAT(lines,
              Contains("__constants__.100 -> __big_orders_src__.* FILTER [WHERE o.amount > 100]"));

  // The size checks are ASSERTs because the lines after them index into the lists.
  ASSERT_EQ(graph.metadata_tree.size(), 1u);
  const MetadataTreeNode& database = graph.metadata_tree[0];
  EXPECT_EQ(database.type, "DATABASE");
  EXPECT_EQ(database.name, "(default)");
  ASSERT_EQ(database.children.size(), 1u);
  const MetadataTreeNode& schema = database.children[0];
  EXPECT_EQ(schema.type, "SCHEMA");
  EXPECT_EQ(schema.name, "(default)");
  // Flattens each object to one string; the comma follows every child, hence the trailing one in
  // "VIEW big_orders (id,net,)".
  std::vector<std::string> objects;
  for (const MetadataTreeNode& object : schema.children) {
    std::string line = object.type + " " + object.name + " (";
    for (const MetadataTreeNode& child : object.children) line += child.name + ",";
    objects.push_back(line + ")");
  }
  ASSERT_GE(objects.size(), 2u);
  // Only the beginning is compared for orders, so its column list stays open, while the view must
  // have exactly id and net.
  EXPECT_TRUE(objects[0].starts_with("TABLE orders (")) << objects[0];
  EXPECT_EQ(objects[1], "VIEW big_orders (id,net,)");
}

TEST(LineageResolverEndToEnd, ScriptEndToEndUpdateFrom) {
  LineageGraph graph = LineageResolver().resolve(parse(
      "UPDATE customers SET region = s.region FROM staging s WHERE customers.id = s.customer_id"));
  std::vector<std::string> lines = edge_lines(graph);
  EXPECT_THAT(lines, Contains("staging.region -> customers.region DIRECT"));
  EXPECT_THAT(lines, Contains("customers.id -> customers.* FILTER "
                              "[WHERE customers.id = s.customer_id]"));
  EXPECT_THAT(lines, Contains("staging.customer_id -> customers.* FILTER "
                              "[WHERE customers.id = s.customer_id]"));
  // The WHERE equality links two tables but must still come out as FILTER edges, not as a JOIN.
  for (const LineageEdge& edge : graph.edges) {
    EXPECT_NE(edge.type, EdgeType::JOIN) << edge.source_id << " -> " << edge.target_id;
    // A missing key reads as an empty string and fails the comparison instead of throwing.
    EXPECT_EQ(edge.metadata.value("statement_type", ""), "UPDATE");
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
