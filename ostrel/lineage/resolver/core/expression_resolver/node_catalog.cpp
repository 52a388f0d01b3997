/*
 * Files the graph's nodes under lower-cased keys and answers lookups from those lists. Every
 * lookup first runs catch_up, which files the nodes added since the last one, then finds the list
 * for its key and passes it through live, which drops removed nodes. The maps hold pointers into
 * the graph's node list, so its elements must keep their addresses while it grows. Keys are
 * compared as given, so callers pass them already lower-cased.
 */
#include "ostrel/lineage/resolver/core/expression_resolver/node_catalog.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

// "@@Total" gives "total", and a name of nothing but "@" gives "".
std::string variable_key(std::string_view name) {
  std::string key = text::lower(name);
  std::size_t at = key.find_first_not_of('@');
  return at == std::string::npos ? std::string() : key.substr(at);
}

void NodeCatalog::catch_up(const GraphBuilder& graph) {
  auto& nodes = graph.graph().nodes;
  // A list shorter than what was already read means the filed pointers no longer fit it. The reset
  // drops them and sets seen_ back to 0, so the loop below files the whole list anew.
  if (nodes.size() < seen_) {  // compacted: file everything again
    *this = NodeCatalog();
  }
  for (; seen_ < nodes.size(); ++seen_) {
    LineageNode& node = nodes[seen_];
    switch (node.type) {
      case NodeType::FUNCTION: {
        if (node.fqn.empty()) break;
        std::string fqn_lower = text::lower(node.fqn);
        std::size_t dot = fqn_lower.rfind('.');
        std::string last = dot == std::string::npos ? fqn_lower : fqn_lower.substr(dot + 1);
        // "app.f" is filed under "f" here and under "app.f" below; a name without a dot gets the
        // same key in both maps.
        functions_by_last_part_[last].push_back(&node);
        functions_by_fqn_[fqn_lower].push_back(&node);
        break;
      }
      case NodeType::PARAMETER:
        // A parameter is also a variable, hence the fall through: one without a parent id can
        // still be found by name.
        if (node.parent_id) parameters_by_routine_[text::lower(*node.parent_id)].push_back(&node);
        [[fallthrough]];
      case NodeType::VARIABLE:
      case NodeType::RECORD:
        if (!node.name.empty()) variables_by_name_[variable_key(node.name)].push_back(&node);
        break;
      default:
        break;
    }
  }
}

// Filed lists keep removed nodes, so removal and type are tested at each lookup. The order of
// filing, which is graph order, is kept.
template <typename Test>
std::vector<LineageNode*> NodeCatalog::live(const GraphBuilder& graph,
                                            const std::vector<LineageNode*>& filed, Test test) {
  std::vector<LineageNode*> out;
  for (LineageNode* node : filed) {
    if (!graph.is_removed(*node) && test(*node)) out.push_back(node);
  }
  return out;
}

std::vector<LineageNode*> NodeCatalog::functions_named(const GraphBuilder& graph,
                                                       std::string_view name_lower) {
  catch_up(graph);
  auto found = functions_by_last_part_.find(std::string(name_lower));
  if (found == functions_by_last_part_.end()) return {};
  return live(graph, found->second,
              [](const LineageNode& node) { return node.type == NodeType::FUNCTION; });
}

LineageNode* NodeCatalog::function_by_fqn(const GraphBuilder& graph, std::string_view fqn_lower) {
  catch_up(graph);
  auto found = functions_by_fqn_.find(std::string(fqn_lower));
  if (found == functions_by_fqn_.end()) return nullptr;
  auto nodes = live(graph, found->second,
                    [](const LineageNode& node) { return node.type == NodeType::FUNCTION; });
  // When the first node of this fqn was removed, the next live one takes its place.
  return nodes.empty() ? nullptr : nodes.front();
}

std::vector<LineageNode*> NodeCatalog::parameters_of(const GraphBuilder& graph,
                                                     std::string_view routine_lower) {
  catch_up(graph);
  auto found = parameters_by_routine_.find(std::string(routine_lower));
  if (found == parameters_by_routine_.end()) return {};
  return live(graph, found->second,
              [](const LineageNode& node) { return node.type == NodeType::PARAMETER; });
}

// The key must have the form variable_key gives, without a leading "@", or nothing is found.
std::vector<LineageNode*> NodeCatalog::variables_named(const GraphBuilder& graph,
                                                       std::string_view key) {
  catch_up(graph);
  auto found = variables_by_name_.find(std::string(key));
  if (found == variables_by_name_.end()) return {};
  return live(graph, found->second, [](const LineageNode&) { return true; });
}

}  // namespace ostrel::lineage::resolver
