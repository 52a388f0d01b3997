#include "ostrel/lineage/protocol/side_data.hpp"

namespace ostrel::lineage::protocol {
namespace {

template <class T>
std::optional<std::vector<T>> records_from_json(const std::optional<Json>& list,
                                                T (*read)(const Json&)) {
  if (!list) return std::nullopt;
  std::vector<T> out;
  if (list->is_array()) {
    for (const Json& item : *list) out.push_back(read(item));
  }
  return out;
}

template <class T>
std::optional<Json> records_to_json(const std::optional<std::vector<T>>& records) {
  if (!records) return std::nullopt;
  Json list = Json::array();
  for (const T& record : *records) list.push_back(to_json(record));
  return list;
}

}  // namespace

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
  payload.subprograms = records_from_json(extra.subprograms, &subprogram_meta_from_json);
  payload.variables = extra.variables ? extra.variables : extra.pkg_vars;
  payload.call_graph = records_from_json(extra.call_graph, &call_graph_edge_from_json);
  if (extra.conditional_dml) payload.conditional_dml = to_text_set(*extra.conditional_dml);
  if (extra.exception_dml) payload.exception_dml = to_text_set(*extra.exception_dml);
  payload.trigger_info = records_from_json(extra.trigger_info, &trigger_info_from_json);
  return payload;
}

SideData extra_from_payload(const AdapterPayload& payload) {
  SideData extra;
  extra.subprograms = records_to_json(payload.subprograms);
  extra.pkg_vars = payload.variables;
  extra.call_graph = records_to_json(payload.call_graph);
  if (payload.conditional_dml) extra.conditional_dml = *payload.conditional_dml;
  if (payload.exception_dml) extra.exception_dml = *payload.exception_dml;
  extra.trigger_info = records_to_json(payload.trigger_info);
  return extra;
}

}  // namespace ostrel::lineage::protocol
