/*
 * Turns a VariableEdge into a JSON object whose keys follow the order of the calls in to_json,
 * each written through put.
 */
#include "ostrel/lineage/protocol/variable_edge.hpp"

namespace ostrel::lineage::protocol {
namespace {

// Presence decides, not content: a field set to an empty text is written as "", and only an unset
// one is left out.
void put(Json& out, const char* key, const std::optional<std::string>& value) {
  if (value) out[key] = *value;
}

}  // namespace

Json to_json(const VariableEdge& record) {
  // Starts as an object so that a record with no field set gives {} rather than null.
  Json out = Json::object();
  put(out, "table", record.table);
  put(out, "column", record.column);
  put(out, "var", record.var);
  put(out, "var_fqn", record.var_fqn);
  put(out, "src_fqn", record.src_fqn);
  put(out, "literal_value", record.literal_value);
  put(out, "tgt_var", record.tgt_var);
  put(out, "tgt_fqn", record.tgt_fqn);
  put(out, "transform_expr", record.transform_expr);
  put(out, "edge_type", record.edge_type);
  put(out, "condition", record.condition);
  put(out, "direction", record.direction);
  put(out, "branch_condition", record.branch_condition);
  put(out, "branch_result", record.branch_result);
  put(out, "control_flow", record.control_flow);
  put(out, "exception_condition", record.exception_condition);
  put(out, "subprogram", record.subprogram);
  return out;
}

}  // namespace ostrel::lineage::protocol
