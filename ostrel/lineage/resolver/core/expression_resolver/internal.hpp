#pragma once
// Helpers shared by the handler files of the expression resolver.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

#include "ostrel/lineage/resolver/core/resolved_node.hpp"
#include "ostrel/lineage/resolver/core/strategy/base.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {
class Scope;
struct ResolutionContext;
class GraphBuilder;
}  // namespace ostrel::lineage::resolver

namespace ostrel::lineage::resolver::expression_resolver_detail {

// Column resolution's debug lines.
spdlog::logger& logger();

inline std::vector<ResolvedNode> one(LineageNode* node) { return {ResolvedNode{.node = node}}; }

inline std::vector<ResolvedNode> nodes_of(const std::vector<LineageNode*>& nodes) {
  std::vector<ResolvedNode> out;
  out.reserve(nodes.size());
  for (LineageNode* node : nodes) out.push_back(ResolvedNode{.node = node});
  return out;
}

inline void append(std::vector<ResolvedNode>& into, std::vector<ResolvedNode>&& more) {
  if (into.empty()) {
    into = std::move(more);
    return;
  }
  into.insert(into.end(), std::make_move_iterator(more.begin()),
              std::make_move_iterator(more.end()));
}

inline bool is_direct(const ResolvedNode& input) {
  return !input.edge_type || *input.edge_type == EdgeType::DIRECT;
}

// DIRECT becomes TRANSFORM; an empty text becomes `text` (as an edge keeps it) when one is
// given.
inline void retype_direct(std::vector<ResolvedNode>& inputs, const std::string* fill_text) {
  std::string shortened;
  if (fill_text != nullptr && fill_text->size() > EDGE_TEXT_LIMIT) {
    shortened = *fill_text;
    shorten_edge_text(shortened);
    fill_text = &shortened;
  }
  for (ResolvedNode& input : inputs) {
    if (is_direct(input)) input.edge_type = EdgeType::TRANSFORM;
    if (fill_text != nullptr && input.transform_expr.empty()) input.transform_expr = *fill_text;
  }
}

// Every input TRANSFORM; an empty text becomes `text` (as an edge keeps it).
inline void transform_all(std::vector<ResolvedNode>& inputs, std::string text) {
  shorten_edge_text(text);
  for (ResolvedNode& input : inputs) {
    input.edge_type = EdgeType::TRANSFORM;
    if (input.transform_expr.empty()) input.transform_expr = text;
  }
}

// A text argument, or the name of a node argument ("" when absent).
std::string name_or_text(const sqlkit::Arg& arg);

// "['a', 'b']" of names in code-point order.
std::string sorted_name_list(const std::vector<std::string>& names);

// In PL/SQL and PL/pgSQL, where a routine's statements follow its header, a parameter of a
// routine other than `routine`, whose statements are read: out of sight there. In every dialect
// a parameter of a routine whose CREATE held its whole body is out of sight outside that routine.
bool parameter_of_another_routine(const LineageNode& node, std::string_view routine,
                                  RoutineLanguage language,
                                  const std::set<std::string>& closed_routines);

// Whether the statement is one of a PL/pgSQL body, which reads a bare name as its variable
// before any column: not a script's statement, nor one of a LANGUAGE sql body.
bool in_plpgsql_body(const ResolutionContext& context);

// A column of the statement's tables that hides a variable of the same name: one the table's
// definition or an earlier statement made known. So in PL/SQL, and in PostgreSQL outside a
// PL/pgSQL body (`plpgsql_body`), whose variable wins as MySQL's does.
bool column_hides_variable(RoutineLanguage language, bool plpgsql_body, const std::string& col_name,
                           const Scope& scope, const GraphBuilder& graph);

// Whether the grammar reads a.b.c past a column as fields of that column (structs, tuples,
// SUPER values), not as an object type's attribute.
bool has_struct_fields(std::string_view grammar);

}  // namespace ostrel::lineage::resolver::expression_resolver_detail
