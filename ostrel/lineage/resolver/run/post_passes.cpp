// The bare container a procedural edge lands in when the graph has none for its table yet.
#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

LineageNode& ensure_table_node(RunState& run, std::string_view target_table,
                               NodeType container_type) {
  // Containers are filed by fqn, which for them is also the id.
  if (LineageNode* existing = find_node(run, target_table);
      existing != nullptr && existing->id == target_table) {
    return *existing;
  }
  return append_node(run, {.id = std::string(target_table),
                           .type = container_type,
                           .name = last_name(target_table),
                           .fqn = std::string(target_table),
                           .table = std::string(target_table)});
}

}  // namespace ostrel::lineage::resolver
