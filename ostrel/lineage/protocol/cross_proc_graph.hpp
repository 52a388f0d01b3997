#pragma once
// How the routines of one script call each other: calls with their argument bindings, the
// OUT parameters that flow back into callers' variables, and the recursive routines.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::protocol {

// An OUT or INOUT parameter of a callee flowing into the caller's argument variable.
struct OutParamEdge {
  std::string src_fqn{};
  std::string tgt_fqn{};
  std::string direction = "OUT";
  std::optional<std::string> transform_expr{};

  bool operator==(const OutParamEdge&) const = default;
};

struct CrossProcCallArg {
  std::string arg_type{};
  std::string param_name{};
  std::string direction = "IN";
  std::string var_fqn{};
  std::string var_name{};
  std::string arg_text{};

  Json to_dict() const;
  bool operator==(const CrossProcCallArg&) const = default;
};

struct CrossProcCall {
  std::string caller{};
  std::string callee{};
  std::string callee_fqn{};
  std::vector<CrossProcCallArg> args{};

  Json to_dict() const;
  bool operator==(const CrossProcCall&) const = default;
};

// Caller to the callees of its calls, one per call; callers in order of first appearance.
using CallGraph = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct CrossProcGraph {
  CallGraph call_graph{};
  std::vector<CrossProcCall> calls{};
  std::vector<std::string> recursive_procs{};
  std::vector<OutParamEdge> out_param_edges{};

  Json to_dict() const;
  // Missing keys keep their defaults; values are taken as given.
  static CrossProcGraph from_dict(const Json& data);
  // Appends `other` without de-duplicating or detecting recursion again.
  void merge(const CrossProcGraph& other);
  bool operator==(const CrossProcGraph&) const = default;
};

Json to_json(const OutParamEdge& edge);

// An argument binding as the dict form writes it; a missing key takes its default.
CrossProcCallArg cross_proc_arg_from(const Json& binding, const char* default_arg_type);

// The callee list of `caller`, added at the end when the graph has none yet.
std::vector<std::string>& callees_of(CallGraph& graph, const std::string& caller);

}  // namespace ostrel::lineage::protocol
