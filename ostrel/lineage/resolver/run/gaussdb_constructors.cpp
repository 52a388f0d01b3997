// Record constructors of GaussDB procedural code: the record variable's fields fed by each
// constructed row and feeding the same fields of the receiving variable.
#include <set>
#include <unordered_map>

#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Field nodes of a variable's pseudo-table; one per fqn however many entries name it.
LineageNode& field_node(RunState& run, const std::string& pseudo_table, const std::string& field) {
  // Looks the name up before appending, so an entry that repeats a field, or a node already in the
  // graph, gets the same node back.
  std::string fqn = col_fqn(pseudo_table, field);
  if (LineageNode* existing = find_node(run, fqn)) return *existing;
  return append_node(run, {.type = NodeType::COLUMN,
                           .name = field,
                           .fqn = fqn,
                           .table = pseudo_table,
                           .parent_id = pseudo_table});
}

// Adds an edge only when its id is new to the graph. The set is filled once, on construction, and
// after that knows only the edges added through this object.
class EdgeOnce {
 public:
  explicit EdgeOnce(RunState& run) : run_(run) {
    // Ids are settled before they are copied, since the set must hold the ids that later edges are
    // compared with.
    run.builder.settle_edge_ids();
    for (const LineageEdge& edge : run.graph.edges) ids_.insert(edge.id);
  }
  void add(LineageEdge fields) {
    // The edge is created before the check because the comparison needs its id.
    LineageEdge edge = LineageEdge::create(std::move(fields));
    if (ids_.insert(edge.id).second) run_.graph.add_edge(std::move(edge));
  }

 private:
  RunState& run_;
  std::set<std::string> ids_;
};

}  // namespace

// For each constructor entry, links record fields to the target's fields of the same name, then
// each row to the record fields, so a value can be followed from row to record to target.
void replay_gaussdb_constructors(RunState& run, const NormalizedAST& ast) {
  if (!ast.extra.gaussdb_ctor || ast.extra.gaussdb_ctor->empty()) return;
  EdgeOnce edges(run);
  for (const protocol::RecordConstructor& entry : *ast.extra.gaussdb_ctor) {
    const std::string& var_alias = entry.var_alias;
    const std::string& tgt_alias = entry.tgt_alias;
    // Entries without the variables on both sides are skipped.
    if (var_alias.empty() || tgt_alias.empty()) continue;
    const std::vector<std::string>& fields = entry.rec_columns;
    const std::vector<std::vector<std::string>>& rows = entry.row_values;
    const std::vector<std::string>& row_names = entry.row_names;
    std::string record_table = "__plvar_" + var_alias;
    std::string target_table = "__plvar_" + tgt_alias;

    // Keeps node pointers while later calls append more nodes, so it relies on the graph's node
    // list not moving its elements.
    std::unordered_map<std::string, const LineageNode*> record_fields;
    for (const std::string& field : fields)
      record_fields[field] = &field_node(run, record_table, field);
    for (const std::string& field : fields) {
      const LineageNode& target = field_node(run, target_table, field);
      edges.add({.source_id = record_fields[field]->id, .target_id = target.id});
    }

    std::set<std::string> handled_rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows beyond the given names are numbered from 1: without names, the row at i = 0 becomes
      // __constants__.row_1.
      std::string row_name = i < row_names.size() ? row_names[i] : "row_" + std::to_string(i + 1);
      std::string row_fqn = "__constants__." + row_name;
      // Within one entry, a second row of the same name is skipped with its values.
      if (!handled_rows.insert(row_fqn).second) continue;
      LineageNode* row = find_node(run, row_fqn);
      // The row node may already exist, for instance from an earlier entry with the same row name.
      if (row == nullptr) {
        row = &append_node(run, {.type = NodeType::LITERAL,
                                 .name = row_name,
                                 .fqn = row_fqn,
                                 .parent_id = std::string("__constants__")});
      }
      const std::vector<std::string>& values = rows[i];
      // Stops at the shorter list: with three fields and two values, the third field gets no edge
      // from this row.
      for (std::size_t j = 0; j < fields.size() && j < values.size(); ++j) {
        Json metadata = Json::object();
        // The text null leaves out the expression but not the edge.
        if (values[j] != "null") metadata["transform_expr"] = values[j];
        edges.add({.source_id = row->id,
                   .target_id = record_fields[fields[j]]->id,
                   .metadata = std::move(metadata)});
      }
    }
  }
}

}  // namespace ostrel::lineage::resolver
