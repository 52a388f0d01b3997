#include "ostrel/lineage/parser/preprocess/cross_proc.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace ostrel::lineage::parser::preprocess {

namespace {

std::string text_of(const Json& map, const char* key, const char* fallback) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

CrossProcCallArg arg_from(const Json& binding, const char* default_arg_type) {
  return {text_of(binding, "arg_type", default_arg_type),
          text_of(binding, "param_name", ""),
          text_of(binding, "direction", "IN"),
          text_of(binding, "var_fqn", ""),
          text_of(binding, "var_name", ""),
          text_of(binding, "arg_text", "")};
}

std::vector<std::string>& callees_of(CallGraph& graph, const std::string& caller) {
  for (auto& [name, callees] : graph) {
    if (name == caller) return callees;
  }
  graph.emplace_back(caller, std::vector<std::string>{});
  return graph.back().second;
}

// Strongly connected components with an explicit stack (Tarjan), so call chains of any
// length need no deep recursion.
class CycleFinder {
 public:
  explicit CycleFinder(const CallGraph& graph) {
    for (const auto& [caller, callees] : graph) {
      const int from = id_of(caller);
      for (const std::string& callee : callees) {
        const int to = id_of(callee);
        edges_[static_cast<std::size_t>(from)].push_back(to);
      }
    }
  }

  // Names of the routines in components of more than one routine.
  std::set<std::string> on_cycles() {
    const std::size_t n = names_.size();
    index_.assign(n, -1);
    low_.assign(n, 0);
    on_stack_.assign(n, false);
    for (std::size_t start = 0; start < n; ++start) {
      if (index_[start] < 0) search(static_cast<int>(start));
    }
    return std::move(found_);
  }

 private:
  int id_of(const std::string& name) {
    const auto [it, added] = ids_.emplace(name, static_cast<int>(names_.size()));
    if (added) {
      names_.push_back(name);
      edges_.emplace_back();
    }
    return it->second;
  }

  void search(int start) {
    std::vector<std::pair<int, std::size_t>> frames{{start, 0}};
    enter(start);
    while (!frames.empty()) {
      auto& [node, next_edge] = frames.back();
      const auto& out = edges_[static_cast<std::size_t>(node)];
      if (next_edge < out.size()) {
        const int target = out[next_edge++];
        const auto t = static_cast<std::size_t>(target);
        if (index_[t] < 0) {
          enter(target);
          frames.emplace_back(target, 0);
        } else if (on_stack_[t]) {
          low_[static_cast<std::size_t>(node)] =
              std::min(low_[static_cast<std::size_t>(node)], index_[t]);
        }
        continue;
      }
      const int finished = node;
      frames.pop_back();
      const auto f = static_cast<std::size_t>(finished);
      if (!frames.empty()) {
        const auto parent = static_cast<std::size_t>(frames.back().first);
        low_[parent] = std::min(low_[parent], low_[f]);
      }
      if (low_[f] == index_[f]) close_component(finished);
    }
  }

  void enter(int node) {
    const auto v = static_cast<std::size_t>(node);
    index_[v] = low_[v] = counter_++;
    stack_.push_back(node);
    on_stack_[v] = true;
  }

  void close_component(int root) {
    std::vector<int> members;
    while (true) {
      const int member = stack_.back();
      stack_.pop_back();
      on_stack_[static_cast<std::size_t>(member)] = false;
      members.push_back(member);
      if (member == root) break;
    }
    if (members.size() < 2) return;
    for (int member : members) found_.insert(names_[static_cast<std::size_t>(member)]);
  }

  std::map<std::string, int> ids_;
  std::vector<std::string> names_;
  std::vector<std::vector<int>> edges_;
  std::vector<int> index_;
  std::vector<int> low_;
  std::vector<bool> on_stack_;
  std::vector<int> stack_;
  int counter_ = 0;
  std::set<std::string> found_;
};

}  // namespace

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
  for (const Json& edge : out_param_edges) out["out_param_edges"].push_back(edge);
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
      graph.call_graph.emplace_back(caller, std::move(names));
    }
  }
  if (const auto it = data.find("recursive_procs"); it != data.end() && it->is_array()) {
    for (const Json& name : *it) {
      if (name.is_string()) graph.recursive_procs.push_back(name.get<std::string>());
    }
  }
  if (const auto it = data.find("out_param_edges"); it != data.end() && it->is_array()) {
    for (const Json& edge : *it) graph.out_param_edges.push_back(edge);
  }
  if (const auto it = data.find("calls"); it != data.end() && it->is_array()) {
    for (const Json& item : *it) {
      if (!item.is_object()) continue;
      CrossProcCall call{text_of(item, "caller", ""), text_of(item, "callee", ""),
                         text_of(item, "callee_fqn", "")};
      if (const auto args = item.find("args"); args != item.end() && args->is_array()) {
        for (const Json& binding : *args) {
          if (binding.is_object()) call.args.push_back(arg_from(binding, ""));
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
  calls.insert(calls.end(), added.calls.begin(), added.calls.end());
  recursive_procs.insert(recursive_procs.end(), added.recursive_procs.begin(),
                         added.recursive_procs.end());
  out_param_edges.insert(out_param_edges.end(), added.out_param_edges.begin(),
                         added.out_param_edges.end());
}

void CrossProcBuilder::add_call(std::string_view caller, std::string_view callee,
                                const std::optional<std::vector<Json>>& args,
                                std::string_view callee_fqn) {
  callees_of(call_map_, std::string(caller)).emplace_back(callee);
  CrossProcCall call{std::string(caller), std::string(callee),
                     std::string(callee_fqn.empty() ? callee : callee_fqn)};
  if (args) {
    for (const Json& binding : *args) {
      call.args.push_back(arg_from(binding.is_object() ? binding : Json::object(), "variable"));
    }
  }
  calls_.push_back(std::move(call));
}

void CrossProcBuilder::add_out_edge(std::string_view src_fqn, std::string_view tgt_fqn,
                                    std::string_view direction) {
  Json edge = Json::object();
  edge["src_fqn"] = src_fqn;
  edge["tgt_fqn"] = tgt_fqn;
  edge["direction"] = direction;
  out_edges_.push_back(std::move(edge));
}

CrossProcGraph CrossProcBuilder::build() const {
  return {call_map_, calls_, _detect_recursive(), out_edges_};
}

std::vector<std::string> CrossProcBuilder::_detect_recursive() const {
  std::set<std::string> recursive = CycleFinder(call_map_).on_cycles();
  for (const auto& [caller, callees] : call_map_) {
    if (std::find(callees.begin(), callees.end(), caller) != callees.end()) {
      recursive.insert(caller);
    }
  }
  return {recursive.begin(), recursive.end()};  // std::set sorts by byte, i.e. code point
}

}  // namespace ostrel::lineage::parser::preprocess
