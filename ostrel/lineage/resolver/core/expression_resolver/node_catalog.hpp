#pragma once
// Lookups over the run's node list that name resolution asks for every call and column (function
// nodes by name, routine parameters by routine, variables by name), kept by following the list as
// it grows instead of scanning it each time. Types and removal are checked when asked, so a node
// that changed kind after it was filed is passed over.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"

namespace ostrel::lineage::resolver {

class NodeCatalog {
 public:
  // FUNCTION nodes whose last fqn part, lower-cased, is `name_lower`, in graph order.
  std::vector<LineageNode*> functions_named(const GraphBuilder& graph, std::string_view name_lower);
  // The first FUNCTION node whose lower-cased fqn is `fqn_lower`.
  LineageNode* function_by_fqn(const GraphBuilder& graph, std::string_view fqn_lower);
  // PARAMETER nodes whose lower-cased parent id is `routine_lower`, in graph order.
  std::vector<LineageNode*> parameters_of(const GraphBuilder& graph,
                                          std::string_view routine_lower);
  // PARAMETER, VARIABLE and RECORD nodes whose lower-cased name, leading "@" removed, is `key`.
  std::vector<LineageNode*> variables_named(const GraphBuilder& graph, std::string_view key);

 private:
  void catch_up(const GraphBuilder& graph);
  template <typename Test>
  static std::vector<LineageNode*> live(const GraphBuilder& graph,
                                        const std::vector<LineageNode*>& filed, Test test);

  std::size_t seen_ = 0;
  std::unordered_map<std::string, std::vector<LineageNode*>> functions_by_last_part_;
  std::unordered_map<std::string, std::vector<LineageNode*>> functions_by_fqn_;
  std::unordered_map<std::string, std::vector<LineageNode*>> parameters_by_routine_;
  std::unordered_map<std::string, std::vector<LineageNode*>> variables_by_name_;
};

// Lower-cased, every leading "@" removed.
std::string variable_key(std::string_view name);

}  // namespace ostrel::lineage::resolver
