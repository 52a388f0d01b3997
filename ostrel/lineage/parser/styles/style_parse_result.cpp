/*
 * Copies a style parser's side data into the shared record, field by field, with the first
 * non-empty value winning. The text, statement, fact and yield fields are not passed on here.
 */
#include "ostrel/lineage/parser/styles/style_parse_result.hpp"

#include <optional>

namespace ostrel::lineage::parser::styles {
namespace {

// These overloads must stand before store_if_free: its unqualified call finds them only if they
// are already declared, because the argument types belong to other namespaces.
template <class T>
bool is_empty(const std::vector<T>& value) {
  return value.empty();
}
bool is_empty(const protocol::OwnedNodes& value) { return value.empty(); }
bool is_empty(const protocol::TextMap& value) { return value.empty(); }

template <class Slot, class Value>
void store_if_free(std::optional<Slot>& slot, const Value& value) {
  // A slot counts as taken once it is engaged, even with an empty value.
  if (!is_empty(value) && !slot) slot = Slot(value);
}

}  // namespace

void StyleParseResult::merge_into_extra(protocol::SideData& extra) const {
  store_if_free(extra.subprograms, subprograms);
  store_if_free(extra.pkg_variables, pkg_variables);
  store_if_free(extra.pkg_var_edges, pkg_var_edges);
  store_if_free(extra.trigger_tables, trigger_tables);
  store_if_free(extra.trigger_info, trigger_info);
  store_if_free(extra.loop_conditions, loop_conditions);
  store_if_free(extra.extra_ast_nodes, extra_ast_nodes);
  store_if_free(extra.style_warnings, warnings);
  store_if_free(extra.alter_event_updates, alter_event_updates);
  store_if_free(extra.server_defs, server_defs);
}

}  // namespace ostrel::lineage::parser::styles
