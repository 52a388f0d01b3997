/*
 * Tests side data for presence and copies the four procedural lists between it and a typed
 * payload, in both directions.
 */
#include "ostrel/lineage/protocol/side_data.hpp"

namespace ostrel::lineage::protocol {

bool SideData::empty() const {
  return !subprograms && !variables && !pkg_vars && !call_graph && !trigger_info &&
         !pkg_variables && !pkg_var_edges && !trigger_tables && !loop_conditions &&
         !extra_ast_nodes && !style_warnings && !alter_event_updates && !server_defs &&
         !oracle_variables && !payload;
}

AdapterPayload payload_from_extra(const SideData& extra) {
  // A ready payload held in extra.payload is not looked at here; a caller wanting it must read it
  // directly.
  AdapterPayload payload;
  payload.subprograms = extra.subprograms;
  // Presence decides, not content: a set but empty variables list still hides pkg_vars.
  payload.variables = extra.variables ? extra.variables : extra.pkg_vars;
  payload.call_graph = extra.call_graph;
  payload.trigger_info = extra.trigger_info;
  return payload;
}

SideData extra_from_payload(const AdapterPayload& payload) {
  SideData extra;
  extra.subprograms = payload.subprograms;
  // payload_from_extra finds this list again because variables stays unset here.
  extra.pkg_vars = payload.variables;
  extra.call_graph = payload.call_graph;
  extra.trigger_info = payload.trigger_info;
  return extra;
}

}  // namespace ostrel::lineage::protocol
