#pragma once
// How the routines of one script call each other: calls with their argument bindings, the
// OUT parameters that flow back into callers' variables, and the recursive routines.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::parser::preprocess {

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
  std::vector<Json> out_param_edges{};  // {"src_fqn", "tgt_fqn", "direction"}

  Json to_dict() const;
  // Missing keys keep their defaults; values are taken as given.
  static CrossProcGraph from_dict(const Json& data);
  // Appends `other` without de-duplicating or detecting recursion again.
  void merge(const CrossProcGraph& other);
  bool operator==(const CrossProcGraph&) const = default;
};

class CrossProcBuilder {
 public:
  // Each binding map may hold the six argument keys; "arg_type" defaults to "variable". An
  // empty callee_fqn takes the callee's name.
  void add_call(std::string_view caller, std::string_view callee,
                const std::optional<std::vector<Json>>& args = std::nullopt,
                std::string_view callee_fqn = {});
  void add_out_edge(std::string_view src_fqn, std::string_view tgt_fqn,
                    std::string_view direction = "OUT");
  // The graph of everything recorded so far; the builder stays as it is.
  CrossProcGraph build() const;

 private:
  // Every routine on a call cycle and every routine calling itself, sorted.
  std::vector<std::string> _detect_recursive() const;

  CallGraph call_map_;
  std::vector<CrossProcCall> calls_;
  std::vector<Json> out_edges_;
};

}  // namespace ostrel::lineage::parser::preprocess
