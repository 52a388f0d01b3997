// A routine's inputs, outputs and return value, gathered from the root scope's variables and
// published on it, so that lineage can pass the routine's boundary at a call.
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

using namespace procedure_detail;

void ProcedureVisitor::register_function_bridge(const std::string& proc_name, Scope& scope) {
  std::string routine_key = text::lower(proc_name);
  Scope& root = scope.root();
  RoutineBridge found;
  bool has_outputs = false;
  std::set<std::string> seen;
  for (const auto& [name, node] : root.variables()) {
    if (node == nullptr || text::lower(node->parent_id.value_or("")) != routine_key ||
        node->parent_id.value_or("").empty() || !seen.insert(node->id).second) {
      continue;
    }
    const std::string direction = node->direction.value_or("");
    if (direction == "RETURN") {
      found.return_value = node;
    } else if (direction == "IN" || direction == "INOUT" || direction == "IN OUT") {
      found.inputs.push_back(node);
    }
    if (direction == "OUT" || direction == "INOUT" || direction == "IN OUT") {
      found.outputs[without_at(text::lower(node->name))] = node;
      has_outputs = true;
    }
  }
  RoutineBridge& published = root.routine_bridges()[routine_key];
  // Non-empty inputs stand for the parameters entry: no valueless entry among the variables.
  if (!found.inputs.empty()) published.inputs = std::move(found.inputs);
  if (found.return_value != nullptr) published.return_value = found.return_value;
  if (has_outputs) published.outputs = std::move(found.outputs);
}

}  // namespace ostrel::lineage::resolver
