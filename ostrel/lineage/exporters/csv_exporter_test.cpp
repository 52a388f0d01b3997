/*
 * Compares whole CSV texts with literal expectations, so quoting, number spelling, column order
 * and line ends are checked together. The graphs are built with create and add_node or add_edge,
 * then exported by a default CsvExporter or by one whose column lists were replaced.
 */
#include "ostrel/lineage/exporters/csv_exporter.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage {
namespace {

// Expected texts were written by Python's csv.DictWriter with its default dialect.
LineageGraph awkward_graph() {
  LineageGraph graph{.dialect = "generic", .sql = ""};
  // No id is given; the expected rows show it built as schema, table and name joined by dots, so
  // the awkward characters of the parts turn up in id and fqn too.
  graph.add_node(LineageNode::create(
      {.type = NodeType::COLUMN, .name = "a,b", .table = "t\"q", .schema_name = "s"}));
  graph.add_node(
      LineageNode::create({.type = NodeType::TABLE, .name = "multi\nline", .confidence = 0.5}));
  graph.add_node(LineageNode::create(
      {.id = "lit", .type = NodeType::LITERAL, .name = "'x'", .confidence = 5e-05}));
  graph.add_node(
      LineageNode::create({.type = NodeType::VARIABLE, .name = "cr\rhere", .confidence = 0.1}));
  graph.add_edge(LineageEdge::create({.source_id = "s.t\"q.a,b",
                                      .target_id = "lit",
                                      .type = EdgeType::TRANSFORM,
                                      .transform_expr = "CONCAT(a, \"b\")\n|| c"}));
  // The default edge columns leave out sql_start and condition, so setting them must not change
  // the row.
  graph.add_edge(LineageEdge::create(
      {.source_id = "lit", .target_id = "multi\nline", .sql_start = 3, .condition = "x > 0"}));
  return graph;
}

TEST(CsvExporter, QuotesOnlyCellsThatNeedItAndEndsRowsWithCrLf) {
  CsvTables tables = CsvExporter().export_graph(awkward_graph());
  EXPECT_EQ(tables.nodes,
            "id,type,name,fqn,table,schema_name,database,confidence\r\n"
            "\"s.t\"\"q.a,b\",COLUMN,\"a,b\",\"s.t\"\"q.a,b\",\"t\"\"q\",s,,1.0\r\n"
            "\"multi\nline\",TABLE,\"multi\nline\",\"multi\nline\",,,,0.5\r\n"
            "lit,LITERAL,'x','x',,,,5e-05\r\n"
            "\"cr\rhere\",VARIABLE,\"cr\rhere\",\"cr\rhere\",,,,0.1\r\n");
  // The edge ids are fixed literals, so the ids that create makes must not vary between runs. Each
  // row ends in a comma because confidence, the last column, has no value for an edge.
  EXPECT_EQ(tables.edges,
            "id,source_id,target_id,type,transform_expr,confidence\r\n"
            "b20c9212eb87,\"s.t\"\"q.a,b\",lit,TRANSFORM,\"CONCAT(a, \"\"b\"\")\n|| c\",\r\n"
            "bc5e7d497185,lit,\"multi\nline\",DIRECT,,\r\n");
}

TEST(CsvExporter, EmptyGraphGivesHeaderRowsOnly) {
  CsvTables tables = CsvExporter().export_graph(LineageGraph{.dialect = "d", .sql = ""});
  EXPECT_EQ(tables.nodes, "id,type,name,fqn,table,schema_name,database,confidence\r\n");
  EXPECT_EQ(tables.edges, "id,source_id,target_id,type,transform_expr,confidence\r\n");
}

TEST(CsvExporter, RowsKeepGraphOrderAndDuplicates) {
  LineageGraph graph{.dialect = "d", .sql = ""};
  LineageNode b = LineageNode::create({.type = NodeType::TABLE, .name = "b"});
  graph.add_node(b);
  graph.add_node(LineageNode::create({.type = NodeType::TABLE, .name = "a"}));
  // The same node again: the export must give a third row, not merge it with the first.
  graph.add_node(b);
  EXPECT_EQ(CsvExporter().nodes_csv(graph),
            "id,type,name,fqn,table,schema_name,database,confidence\r\n"
            "b,TABLE,b,b,,,,1.0\r\n"
            "a,TABLE,a,a,,,,1.0\r\n"
            "b,TABLE,b,b,,,,1.0\r\n");
}

TEST(CsvExporter, ColumnsComeFromTheExporterObject) {
  CsvExporter exporter;
  // The parent_id is left unset and colour is no field at all; both must come out as empty cells.
  exporter.node_fields = {"name", "ordinal", "is_nullable", "parent_id", "colour"};
  exporter.edge_fields = {"condition"};
  LineageGraph graph{.dialect = "d", .sql = ""};
  graph.add_node(LineageNode::create(
      {.type = NodeType::COLUMN, .name = "c", .is_nullable = false, .ordinal = 3}));
  graph.add_edge(LineageEdge::create({.source_id = "a", .target_id = "b"}));
  CsvTables tables = exporter.export_graph(graph);
  EXPECT_EQ(tables.nodes, "name,ordinal,is_nullable,parent_id,colour\r\nc,3,False,,\r\n");
  // A lone empty cell is quoted, so the row is not a blank line.
  EXPECT_EQ(tables.edges, "condition\r\n\"\"\r\n");
}

}  // namespace
}  // namespace ostrel::lineage
