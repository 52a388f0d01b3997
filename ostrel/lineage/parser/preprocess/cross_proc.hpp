#pragma once
// The builder with which a style parser records how the routines of one script call each other.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/protocol/cross_proc_graph.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage::parser::preprocess {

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
  protocol::CrossProcGraph build() const;

 private:
  // Every routine on a call cycle and every routine calling itself, sorted.
  std::vector<std::string> _detect_recursive() const;

  protocol::CallGraph call_map_;
  std::vector<protocol::CrossProcCall> calls_;
  std::vector<protocol::OutParamEdge> out_edges_;
};

}  // namespace ostrel::lineage::parser::preprocess
