// WHILE and REPEAT loops of routine bodies: the nodes their conditions read, kept by loop for
// the statement loop to link to each DML statement the loop holds; a loop without DML links its
// condition to the routine itself.
#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Strips each leading sign, not just one: "@@n" becomes "n", and a name made of signs alone
// becomes empty.
std::string without_leading_at(std::string_view name) {
  while (name.starts_with('@')) name.remove_prefix(1);
  return std::string(name);
}

// Finds the variable a condition names, or makes a node for it. The lookups run from the most
// exact to the loosest: the registered name, the name qualified by its routine, the name with "@",
// then the node names themselves, and last the shared __variables__ nodes. Changing the order can
// bind a name to another routine's variable.
LineageNode& condition_variable(RunState& run, const std::string& name,
                                const std::string& subprogram) {
  std::string lowered = text::lower(name);
  auto registered = [&](const std::string& key) -> LineageNode* {
    LineageNode* const* found = run.proc_variables.find(key);
    return found == nullptr ? nullptr : *found;
  };
  if (LineageNode* node = registered(lowered)) return *node;
  if (!subprogram.empty()) {
    if (LineageNode* node = registered(text::lower(subprogram + "." + name))) return *node;
  }
  if (LineageNode* node = registered(text::lower("@" + name))) return *node;
  // Compares the names of the nodes instead of their registration keys and takes the first match.
  // Only the stored name loses its "@": a condition's "n" finds a stored "@n", but "@n" does not
  // find a stored "n" here.
  for (const auto& [registration_key, node] : run.proc_variables) {
    std::string node_name = text::lower(node->name);
    if (!node_name.empty() && (node_name == lowered || without_leading_at(node_name) == lowered)) {
      return *node;
    }
  }
  if (LineageNode* node = find_node(run, text::lower("__variables__." + name))) return *node;
  if (LineageNode* node = find_node(run, text::lower("__variables__.@" + name))) return *node;

  // The display name keeps its case and gains an "@", while the fqn uses the bare lower-case name:
  // "Cnt" in routine "p" gives the name "@Cnt" and the fqn "p.cnt".
  std::string node_name = name.starts_with('@') ? name : "@" + name;
  std::string bare = without_leading_at(text::lower(node_name));
  std::string parent = subprogram.empty() ? "__variables__" : subprogram;
  std::string fqn = parent + "." + bare;
  // A later loop of the same routine reads the same variable: one node.
  if (LineageNode* node = find_node(run, fqn)) return *node;
  return append_node(
      run, {.type = NodeType::VARIABLE, .name = node_name, .fqn = fqn, .parent_id = parent});
}

LineageNode& condition_literal(RunState& run, const std::string& literal) {
  std::string fqn = col_fqn("__constants__", literal);
  // Equal literals of different conditions share one node.
  if (LineageNode* node = find_node(run, fqn)) return *node;
  Json metadata = Json::object();
  metadata["literal_type"] = "number";
  return append_node(run, {.type = NodeType::LITERAL,
                           .name = literal,
                           .fqn = fqn,
                           .parent_id = std::string("__constants__"),
                           .metadata = std::move(metadata)});
}

}  // namespace

void replay_loop_conditions(RunState& run, const NormalizedAST& ast) {
  // Cleared before the early return, so an AST without loop conditions leaves no entries of an
  // earlier run behind.
  run.loop_controls.clear();
  if (!ast.extra.loop_conditions) return;
  // One slot per loop, at the loop's own place in the list. Skipped loops keep an empty slot, so
  // the places of later loops do not shift.
  run.loop_controls.resize(ast.extra.loop_conditions->size());
  for (std::size_t place = 0; place < ast.extra.loop_conditions->size(); ++place) {
    const protocol::ControlCondition& entry = (*ast.extra.loop_conditions)[place];
    const std::string& condition = entry.condition;
    if (condition.empty()) continue;
    const std::string& subprogram = entry.subprogram;
    // These pointers are held while further variables and literals may append nodes, so the
    // graph's node store must not move its elements as it grows.
    std::vector<const LineageNode*> sources;
    for (const std::string& name : entry.variables) {
      sources.push_back(&condition_variable(run, name, subprogram));
    }
    for (const std::string& literal : entry.literals) {
      sources.push_back(&condition_literal(run, literal));
    }
    for (const LineageNode* source : sources) {
      run.loop_controls[place].push_back({source->id, condition});
    }
    // Loops that hold DML stop here, their slot in loop_controls being enough. The rest need both
    // a source and a named routine to link.
    if (!entry.dml_sqls.empty() || sources.empty() || subprogram.empty()) continue;
    const LineageNode* routine = find_node(run, subprogram);
    if (routine == nullptr) continue;
    for (const LineageNode* source : sources) {
      // A variable named twice in a condition, or the same condition on two loops of one routine,
      // yields a single edge. The loop_controls entries above are not reduced in this way.
      if (!run.seen_edges.insert({source->id, routine->id, condition}).second) continue;
      Json metadata = Json::object();
      metadata["control_flow"] = "branch";
      metadata["subprogram"] = subprogram;
      append_edge(run, {.source_id = source->id,
                        .target_id = routine->id,
                        .type = EdgeType::FILTER,
                        .condition = condition,
                        .metadata = std::move(metadata)});
    }
  }
}

}  // namespace ostrel::lineage::resolver
