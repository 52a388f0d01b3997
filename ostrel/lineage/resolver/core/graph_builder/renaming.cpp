// Columns renamed after they were written: a list of names given to a CTE or derived table.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"

namespace ostrel::lineage::resolver {

// Returns one node per rename, in the order given: the column itself, or the node that already had
// the new name and takes over the column's edges.
std::vector<LineageNode*> GraphBuilder::rename_columns(std::string_view table,
                                                       const std::vector<ColumnRename>& renames) {
  // The edges of every moving column, taken before any id changes: two columns may trade ids.
  std::unordered_map<std::string, std::string> new_ids;
  std::vector<LineageEdge*> touched;
  // An edge between two moving columns turns up in the lists of both but is handled once.
  std::unordered_set<const LineageEdge*> seen;
  std::vector<std::string> old_fqns;
  old_fqns.reserve(renames.size());
  for (const ColumnRename& rename : renames) {
    LineageNode& column = *rename.column;
    old_fqns.push_back(column.fqn);
    // All old names leave the index before any new one is looked up. When t.a and t.b trade names,
    // neither then finds the other as holder.
    node_index_.erase_if_holds(column.fqn, &column);
    for (const auto& edges : {edges_from(column.id), edges_to(column.id)}) {
      for (LineageEdge* edge : edges) {
        if (seen.insert(edge).second) touched.push_back(edge);
      }
    }
  }
  std::vector<LineageNode*> results;
  results.reserve(renames.size());
  for (std::size_t i = 0; i < renames.size(); ++i) {
    LineageNode& column = *renames[i].column;
    std::string fqn = std::string(table) + "." + renames[i].name;
    const std::string old_id = column.id;
    LineageNode* holder = node_index_.find(fqn);
    if (holder != nullptr && holder != &column) {
      new_ids.insert_or_assign(old_id, holder->id);
      results.push_back(holder);
      continue;
    }
    column.name = renames[i].name;
    column.fqn = std::move(fqn);
    // An id follows the name only if it was the name; with any other id the edges already fit.
    if (column.id == old_fqns[i]) column.id = column.fqn;
    node_index_.insert_or_assign(column.fqn, &column);
    nodes_by_table_.refile(column, node_ordinals_);
    nodes_by_parent_.refile(column, node_ordinals_);
    columns_by_name_.refile(column, node_ordinals_);
    if (column.id != old_id) new_ids.insert_or_assign(old_id, column.id);
    results.push_back(&column);
  }
  // Looks an id up once and follows no chain: with a to b and b to a, an edge at a ends at b.
  auto moved = [&new_ids](const std::string& id) {
    auto found = new_ids.find(id);
    return found == new_ids.end() ? id : found->second;
  };
  for (LineageEdge* edge : touched) {
    if (is_removed(*edge)) continue;
    std::string source = moved(edge->source_id);
    std::string target = moved(edge->target_id);
    if (source != edge->source_id || target != edge->target_id) {
      repoint_edge(*edge, std::move(source), std::move(target), EdgeIdRule::REBUILD);
    }
  }
  // Comes after the edges have moved to the holder. The merged column still has its old name,
  // which another rename may now own; `remove_node` leaves that entry alone.
  for (std::size_t i = 0; i < renames.size(); ++i) {
    if (results[i] != renames[i].column) remove_node(*renames[i].column);
  }
  return results;
}

}  // namespace ostrel::lineage::resolver
