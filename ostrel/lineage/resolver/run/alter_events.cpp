// ALTER EVENT changes the style parser reported: new schedules, and renames that mark the old
// event, add the new one with a RENAME edge and move the old event's children under it.
#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

namespace {

struct EventUpdate {
  std::optional<protocol::EventSchedule> schedule;
  std::string rename_to;
};

std::string qualifier_of(const std::string& name) {
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? "" : name.substr(0, dot);
}

LineageNode& new_event_node(RunState& run, const std::string& name) {
  std::string qualifier = qualifier_of(name);
  return append_node(run, {.type = NodeType::EVENT,
                           .name = name,
                           .fqn = name,
                           .table = name,
                           .schema_name = qualifier,
                           .database = qualifier});
}

LineageNode* event_node(RunState& run, const std::string& name) {
  LineageNode* node = find_node(run, name);
  return node != nullptr && node->id == name && node->type == NodeType::EVENT ? node : nullptr;
}

}  // namespace

void apply_alter_event_updates(RunState& run, const NormalizedAST& ast) {
  if (!ast.extra.alter_event_updates) return;
  OrderedMap<EventUpdate> updates;
  for (const protocol::AlterEventUpdate& entry : *ast.extra.alter_event_updates) {
    if (!updates.contains(entry.name)) updates.insert_or_assign(entry.name, {});
    EventUpdate& update = *updates.find(entry.name);
    if (entry.schedule) update.schedule = *entry.schedule;
    if (entry.rename_to && !entry.rename_to->empty()) update.rename_to = *entry.rename_to;
  }

  for (const auto& [name, update] : updates) {
    LineageNode* found = event_node(run, name);
    // A routine of the name holds its id: an event never created here gets no node beside it.
    if (const LineageNode* other = found == nullptr ? find_node(run, name) : nullptr;
        other != nullptr && other->id == name) {
      continue;
    }
    LineageNode& event = found != nullptr ? *found : new_event_node(run, name);
    if (update.schedule) event.metadata["schedule"] = protocol::to_json(*update.schedule);
    if (update.rename_to.empty() || update.rename_to == name) continue;

    std::string old_id = event.id;
    event.metadata["status"] = "renamed";
    // Renamed twice to one name, or to an event the script created: one node of that name.
    LineageNode* existing = find_node(run, update.rename_to);
    LineageNode& renamed = existing != nullptr && existing->id == update.rename_to
                               ? *existing
                               : new_event_node(run, update.rename_to);
    renamed.metadata["renamed_from"] = name;
    if (update.schedule) renamed.metadata["schedule"] = protocol::to_json(*update.schedule);
    if (run.seen_edges.insert({old_id, renamed.id, std::string("RENAME")}).second) {
      append_edge(run, {.source_id = old_id, .target_id = renamed.id, .type = EdgeType::RENAME});
    }
    for (LineageNode& node : run.graph.nodes) {
      if (node.parent_id != old_id) continue;
      node.parent_id = update.rename_to;
      node.table = update.rename_to;
      node.fqn = col_fqn(update.rename_to, node.name);
      run.appended_by_fqn.try_emplace(node.fqn, &node);
    }
  }
}

}  // namespace ostrel::lineage::resolver
