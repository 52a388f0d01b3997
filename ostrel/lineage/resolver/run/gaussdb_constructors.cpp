// Record constructors of GaussDB procedural code: the record variable's fields fed by each
// constructed row and feeding the same fields of the receiving variable.
#include <set>
#include <unordered_map>

#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/lineage/resolver/run/side_fields.hpp"

namespace ostrel::lineage::resolver {

namespace {

std::vector<std::string> texts_of(const Json& list) {
  std::vector<std::string> texts;
  if (!list.is_array()) return texts;
  for (const Json& item : list)
    texts.push_back(item.is_string() ? item.get<std::string>() : item.dump());
  return texts;
}

// Field nodes of a variable's pseudo-table; one per fqn however many entries name it.
LineageNode& field_node(RunState& run, const std::string& pseudo_table, const std::string& field) {
  std::string fqn = _col_fqn(pseudo_table, field);
  if (LineageNode* existing = find_node(run, fqn)) return *existing;
  return append_node(run, {.type = NodeType::COLUMN,
                           .name = field,
                           .fqn = fqn,
                           .table = pseudo_table,
                           .parent_id = pseudo_table});
}

class EdgeOnce {
 public:
  explicit EdgeOnce(RunState& run) : run_(run) {
    for (const LineageEdge& edge : run.graph.edges) ids_.insert(edge.id);
  }
  void add(LineageEdge fields) {
    LineageEdge edge = LineageEdge::create(std::move(fields));
    if (ids_.insert(edge.id).second) run_.graph.add_edge(std::move(edge));
  }

 private:
  RunState& run_;
  std::set<std::string> ids_;
};

}  // namespace

void _replay_gaussdb_constructors(RunState& run, const NormalizedAST& ast) {
  const Json* entries = side_list(ast.extra.gaussdb_ctor);
  if (entries == nullptr || entries->empty()) return;
  EdgeOnce edges(run);
  for (const Json& entry : *entries) {
    const Json* fields_list = entry_list(entry, "rec_columns");
    const Json* rows = entry_list(entry, "row_values");
    std::string var_alias = entry_text(entry, "var_alias");
    std::string tgt_alias = entry_text(entry, "tgt_alias");
    // Entries without their required parts are skipped.
    if (fields_list == nullptr || rows == nullptr || var_alias.empty() || tgt_alias.empty()) {
      continue;
    }
    std::vector<std::string> fields = texts_of(*fields_list);
    std::vector<std::string> row_names;
    if (const Json* names = entry_list(entry, "row_names")) row_names = texts_of(*names);
    std::string record_table = "__plvar_" + var_alias;
    std::string target_table = "__plvar_" + tgt_alias;

    std::unordered_map<std::string, const LineageNode*> record_fields;
    for (const std::string& field : fields)
      record_fields[field] = &field_node(run, record_table, field);
    for (const std::string& field : fields) {
      const LineageNode& target = field_node(run, target_table, field);
      edges.add({.source_id = record_fields[field]->id, .target_id = target.id});
    }

    std::set<std::string> handled_rows;
    for (std::size_t i = 0; i < rows->size(); ++i) {
      std::string row_name = i < row_names.size() ? row_names[i] : "row_" + std::to_string(i + 1);
      std::string row_fqn = "__constants__." + row_name;
      if (!handled_rows.insert(row_fqn).second) continue;
      LineageNode* row = find_node(run, row_fqn);
      if (row == nullptr) {
        row = &append_node(run, {.type = NodeType::LITERAL,
                                 .name = row_name,
                                 .fqn = row_fqn,
                                 .parent_id = std::string("__constants__")});
      }
      std::vector<std::string> values = texts_of((*rows)[i]);
      for (std::size_t j = 0; j < fields.size() && j < values.size(); ++j) {
        Json metadata = Json::object();
        if (values[j] != "null") metadata["transform_expr"] = values[j];
        edges.add({.source_id = row->id,
                   .target_id = record_fields[fields[j]]->id,
                   .metadata = std::move(metadata)});
      }
    }
  }
}

}  // namespace ostrel::lineage::resolver
