// Calls of the script's own routines: each argument's sources feed the matching parameter, and
// the call reads as the routine's RETURN parameter.
#include <algorithm>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

// Returns the routine's RETURN node, or nullopt when the routine has no known parameters or none
// marked RETURN. In the second case the argument edges have already been added, and
// `resolved_args` holds the sources found on the way.
std::optional<std::vector<ResolvedNode>> ExpressionResolver::bridge_udf_call(
    std::string_view func_name, const std::vector<const sqlkit::Expr*>& args, Scope& scope,
    ResolvedArgs* resolved_args, const std::vector<std::string>& arg_names) {
  if (func_name.empty()) return std::nullopt;
  std::string routine_key =
      text::lower(resolve_func_fqn(func_name).value_or(std::string(func_name)));
  std::vector<LineageNode*> parameters = catalog_.parameters_of(graph_, routine_key);
  if (parameters.empty()) return std::nullopt;

  std::vector<LineageNode*> ordinary;
  LineageNode* return_node = nullptr;
  for (LineageNode* parameter : parameters) {
    if (parameter->direction && *parameter->direction == "RETURN") {
      // The first RETURN parameter wins; further ones are dropped and do not become ordinary
      // parameters.
      if (return_node == nullptr) return_node = parameter;
    } else {
      ordinary.push_back(parameter);
    }
  }
  std::stable_sort(ordinary.begin(), ordinary.end(), [](LineageNode* a, LineageNode* b) {
    // Parameters without an ordinal go last, and equal ordinals are ordered by name, so that
    // positions do not depend on the order the catalog lists them in.
    int ordinal_a = a->ordinal.value_or(9999);
    int ordinal_b = b->ordinal.value_or(9999);
    if (ordinal_a != ordinal_b) return ordinal_a < ordinal_b;
    return a->name < b->name;
  });

  // A named argument (low => 1) feeds the parameter of its name, the others go by position.
  auto named = [&](std::string_view name) -> LineageNode* {
    for (LineageNode* parameter : ordinary) {
      if (text::lower(parameter->name) == text::lower(name)) return parameter;
    }
    return nullptr;
  };
  // One slot per argument. A slot left at nullopt was not resolved here, whereas an empty vector
  // means resolved without sources. The early returns above leave the caller's vector untouched.
  if (resolved_args != nullptr) resolved_args->assign(args.size(), std::nullopt);
  std::size_t position = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == nullptr) continue;
    const bool by_name = i < arg_names.size() && !arg_names[i].empty();
    // Only unnamed arguments advance `position`. In `f(x, low => 1)` x takes the first parameter
    // and the other is found by name, ignoring case. A third unnamed argument to a routine of two
    // parameters gets none and is skipped unresolved.
    LineageNode* parameter = by_name                      ? named(arg_names[i])
                             : position < ordinary.size() ? ordinary[position++]
                                                          : nullptr;
    if (parameter == nullptr) continue;
    std::vector<ResolvedNode> sources = resolve(args[i], scope);
    for (const ResolvedNode& source : sources) {
      graph_.add_edge(
          {.source_id = source.node->id, .target_id = parameter->id, .type = EdgeType::DIRECT});
    }
    if (resolved_args != nullptr) (*resolved_args)[i] = std::move(sources);
  }
  // The edges into the parameters stay even though the call itself cannot be read as a node.
  if (return_node == nullptr) return std::nullopt;
  return std::vector<ResolvedNode>{
      ResolvedNode{.node = return_node, .edge_type = default_direct()}};
}

}  // namespace ostrel::lineage::resolver
