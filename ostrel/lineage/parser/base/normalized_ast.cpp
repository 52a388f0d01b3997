/*
 * Reconciles the two forms of side data a record can carry, a typed payload and old-style keys:
 * reading prefers the payload, and storing one also fills the keys still empty.
 */
#include "ostrel/lineage/parser/base/normalized_ast.hpp"

#include <optional>

namespace ostrel::lineage::parser {
namespace {

template <class T>
void fill_if_free(std::optional<T>& slot, std::optional<T>& value) {
  if (value && !slot) slot = std::move(value);
}

}  // namespace

protocol::AdapterPayload NormalizedAST::get_payload() const {
  if (extra.payload) return *extra.payload;
  return protocol::payload_from_extra(extra);
}

void NormalizedAST::set_payload(protocol::AdapterPayload payload) {
  // Converted before the move below, which leaves payload without a dependable value.
  protocol::SideData converted = protocol::extra_from_payload(payload);
  extra.payload = std::move(payload);
  fill_if_free(extra.subprograms, converted.subprograms);
  fill_if_free(extra.pkg_vars, converted.pkg_vars);
  fill_if_free(extra.call_graph, converted.call_graph);
  fill_if_free(extra.trigger_info, converted.trigger_info);
}

const protocol::StatementFacts& NormalizedAST::facts_of(std::size_t position) const {
  // Static because a reference to it is returned and must outlive the call.
  static const protocol::StatementFacts kNone{};
  return position < statement_facts.size() ? statement_facts[position] : kNone;
}

}  // namespace ostrel::lineage::parser
