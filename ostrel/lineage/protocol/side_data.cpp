#include "ostrel/lineage/protocol/side_data.hpp"

namespace ostrel::lineage::protocol {

std::set<std::string> to_text_set(const TextCollection& texts) {
  return std::visit(
      [](const auto& items) { return std::set<std::string>(items.begin(), items.end()); }, texts);
}

bool SideData::empty() const {
  return !subprograms && !variables && !pkg_vars && !call_graph && !conditional_dml &&
         !exception_dml && !trigger_info && !pkg_variables && !pkg_edges && !pkg_var_edges &&
         !cross_proc && !branch_conditions && !trigger_tables && !goto_analysis && !gaussdb_ctor &&
         !loop_conditions && !dml_subprogram_map && !extra_statement_subprograms &&
         !extra_ast_nodes && !style_warnings && !alter_event_updates && !server_defs &&
         !oracle_variables && !payload;
}

AdapterPayload payload_from_extra(const SideData& extra) {
  AdapterPayload payload;
  payload.subprograms = extra.subprograms;
  payload.variables = extra.variables ? extra.variables : extra.pkg_vars;
  payload.call_graph = extra.call_graph;
  if (extra.conditional_dml) payload.conditional_dml = to_text_set(*extra.conditional_dml);
  if (extra.exception_dml) payload.exception_dml = to_text_set(*extra.exception_dml);
  payload.trigger_info = extra.trigger_info;
  return payload;
}

SideData extra_from_payload(const AdapterPayload& payload) {
  SideData extra;
  extra.subprograms = payload.subprograms;
  extra.pkg_vars = payload.variables;
  extra.call_graph = payload.call_graph;
  if (payload.conditional_dml) extra.conditional_dml = *payload.conditional_dml;
  if (payload.exception_dml) extra.exception_dml = *payload.exception_dml;
  extra.trigger_info = payload.trigger_info;
  return extra;
}

}  // namespace ostrel::lineage::protocol
