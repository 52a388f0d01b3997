#pragma once
// A lineage graph as two CSV texts, a node table and an edge table, in the dialect of a standard
// CSV writer: "," between cells, CRLF after every row, quotes only where a cell needs them.
#include <string>
#include <vector>

#include "ostrel/lineage/models/graph.hpp"

namespace ostrel::lineage {

// The contents of "nodes.csv" and "edges.csv".
struct CsvTables {
  std::string nodes{};
  std::string edges{};
};

class CsvExporter {
 public:
  inline static const std::vector<std::string> NODE_FIELDS = {
      "id", "type", "name", "fqn", "table", "schema_name", "database", "confidence"};
  inline static const std::vector<std::string> EDGE_FIELDS = {
      "id", "source_id", "target_id", "type", "transform_expr", "confidence"};

  // The columns of each table, header order and cell order alike; replace them to change the
  // export. A column that is no field of the record gives empty cells (edges have no confidence).
  std::vector<std::string> node_fields = NODE_FIELDS;
  std::vector<std::string> edge_fields = EDGE_FIELDS;

  CsvTables export_graph(const LineageGraph& graph) const;
  std::string nodes_csv(const LineageGraph& graph) const;
  std::string edges_csv(const LineageGraph& graph) const;
};

}  // namespace ostrel::lineage
