/*
 * Converts a cross-procedure call graph to and from its JSON form and merges graphs. Reading is
 * tolerant: a key that is missing or has the wrong type gets a default, and list elements of the
 * wrong type are dropped, so from_dict does not reject input of an unexpected shape. Argument
 * bindings are read through cross_proc_arg_from, and merge finds or adds callers through
 * callees_of, which keeps callers in order of first appearance.
 */
#include "ostrel/lineage/protocol/cross_proc_graph.hpp"

namespace ostrel::lineage::protocol {

namespace {

// A present empty string is returned as it is; the fallback stands in just for a missing or
// non-string value. It must not be null, since a std::string is built from it.
std::string text_of(const Json& map, const char* key, const char* fallback) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

}  // namespace

CrossProcCallArg cross_proc_arg_from(const Json& binding, const char* default_arg_type) {
  // The values are matched to fields by position, so their order must follow the declaration of
  // CrossProcCallArg.
  return {text_of(binding, "arg_type", default_arg_type),
          text_of(binding, "param_name", ""),
          text_of(binding, "direction", "IN"),
          text_of(binding, "var_fqn", ""),
          text_of(binding, "var_name", ""),
          text_of(binding, "arg_text", "")};
}

// The reference points into the graph's vector, so adding another caller can invalidate it; use it
// before the next call that may add one.
std::vector<std::string>& callees_of(CallGraph& graph, const std::string& caller) {
  for (auto& [name, callees] : graph) {
    if (name == caller) return callees;
  }
  graph.emplace_back(caller, std::vector<std::string>{});
  return graph.back().second;
}

Json to_json(const OutParamEdge& edge) {
  Json out = Json::object();
  out["src_fqn"] = edge.src_fqn;
  out["tgt_fqn"] = edge.tgt_fqn;
  out["direction"] = edge.direction;
  if (edge.transform_expr) out["transform_expr"] = *edge.transform_expr;
  return out;
}

Json CrossProcCallArg::to_dict() const {
  Json out = Json::object();
  out["arg_type"] = arg_type;
  out["param_name"] = param_name;
  out["direction"] = direction;
  out["var_fqn"] = var_fqn;
  out["var_name"] = var_name;
  out["arg_text"] = arg_text;
  return out;
}

Json CrossProcCall::to_dict() const {
  Json out = Json::object();
  out["caller"] = caller;
  out["callee"] = callee;
  out["callee_fqn"] = callee_fqn;
  out["args"] = Json::array();
  for (const CrossProcCallArg& arg : args) out["args"].push_back(arg.to_dict());
  return out;
}

Json CrossProcGraph::to_dict() const {
  Json out = Json::object();
  out["call_graph"] = Json::object();
  for (const auto& [caller, callees] : call_graph) out["call_graph"][caller] = callees;
  out["calls"] = Json::array();
  for (const CrossProcCall& call : calls) out["calls"].push_back(call.to_dict());
  out["recursive_procs"] = recursive_procs;
  out["out_param_edges"] = Json::array();
  for (const OutParamEdge& edge : out_param_edges) out["out_param_edges"].push_back(to_json(edge));
  return out;
}

CrossProcGraph CrossProcGraph::from_dict(const Json& data) {
  CrossProcGraph graph;
  if (!data.is_object()) return graph;
  if (const auto it = data.find("call_graph"); it != data.end() && it->is_object()) {
    for (const auto& [caller, callees] : it->items()) {
      std::vector<std::string> names;
      if (callees.is_array()) {
        for (const Json& name : callees) {
          if (name.is_string()) names.push_back(name.get<std::string>());
        }
      }
      // A caller whose value is no array is kept with an empty list: {"a": 5} becomes a with no
      // callees.
      graph.call_graph.emplace_back(caller, std::move(names));
    }
  }
  if (const auto it = data.find("recursive_procs"); it != data.end() && it->is_array()) {
    for (const Json& name : *it) {
      if (name.is_string()) graph.recursive_procs.push_back(name.get<std::string>());
    }
  }
  if (const auto it = data.find("out_param_edges"); it != data.end() && it->is_array()) {
    for (const Json& edge : *it) {
      if (!edge.is_object()) continue;
      OutParamEdge read{text_of(edge, "src_fqn", ""), text_of(edge, "tgt_fqn", ""),
                        text_of(edge, "direction", "OUT")};
      // Without a string here the field stays unset, which to_json then leaves out again, unlike
      // the text fields that fall back to a value.
      if (auto expr = edge.find("transform_expr"); expr != edge.end() && expr->is_string())
        read.transform_expr = expr->get<std::string>();
      graph.out_param_edges.push_back(std::move(read));
    }
  }
  if (const auto it = data.find("calls"); it != data.end() && it->is_array()) {
    for (const Json& item : *it) {
      if (!item.is_object()) continue;
      CrossProcCall call{text_of(item, "caller", ""), text_of(item, "callee", ""),
                         text_of(item, "callee_fqn", "")};
      if (const auto args = item.find("args"); args != item.end() && args->is_array()) {
        for (const Json& binding : *args) {
          if (binding.is_object()) call.args.push_back(cross_proc_arg_from(binding, ""));
        }
      }
      graph.calls.push_back(std::move(call));
    }
  }
  return graph;
}

void CrossProcGraph::merge(const CrossProcGraph& other) {
  // Copies first, so that merging a graph into itself reads the unchanged state.
  const CrossProcGraph added = other;
  for (const auto& [caller, callees] : added.call_graph) {
    auto& mine = callees_of(call_graph, caller);
    mine.insert(mine.end(), callees.begin(), callees.end());
  }
  // vector::insert may not take a range from the vector it grows, which the copy in added rules
  // out even for a self-merge.
  calls.insert(calls.end(), added.calls.begin(), added.calls.end());
  recursive_procs.insert(recursive_procs.end(), added.recursive_procs.begin(),
                         added.recursive_procs.end());
  out_param_edges.insert(out_param_edges.end(), added.out_param_edges.begin(),
                         added.out_param_edges.end());
}

}  // namespace ostrel::lineage::protocol
