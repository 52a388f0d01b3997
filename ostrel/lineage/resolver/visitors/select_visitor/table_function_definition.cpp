// The definition of a table function the script created, wired into one use in FROM: each
// edge of its body into a return value feeds this use's output at its position (in body order),
// and leaves the return value, so that a later use is wired from the return values themselves.
#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

void SelectVisitor::wire_function_definition(const DeclaredFunction& function,
                                             const std::vector<LineageNode*>& outputs) {
  const std::string& fn_base = function.base;
  LineageNode* routine = resolver().node_catalog().function_by_fqn(graph(), fn_base);
  const bool plain_return = !function.returns_composite && !function.returns_columns;
  if (plain_return && routine != nullptr) {
    for (LineageNode* parameter : function.inputs) {
      bridge().add_edge({.source_id = parameter->id, .target_id = routine->id});
    }
  }
  // The body's edges into the return values, from columns, by source id.
  std::vector<LineageEdge*> body_edges;
  const std::vector<LineageNode*>& returns_only = function.returns;
  for (LineageNode* parameter : returns_only) {
    for (LineageEdge* edge : graph().edges_to(parameter->id)) {
      const LineageNode* source = graph().get_node_by_fqn(edge->source_id);
      if (source != nullptr && source->type == NodeType::COLUMN) body_edges.push_back(edge);
    }
  }
  // In the order the body wrote them, which is its select list's: the result columns match by
  // position, whatever the sources are called.
  std::stable_sort(body_edges.begin(), body_edges.end(), [this](LineageEdge* a, LineageEdge* b) {
    return graph().list_position(*a) < graph().list_position(*b);
  });
  std::size_t position = 0;
  auto next_output = [&]() -> LineageNode* {
    LineageNode* target = position < outputs.size() ? outputs[position] : outputs.front();
    ++position;
    return target;
  };
  std::vector<std::string> body_sources;
  for (LineageEdge* edge : body_edges) {
    body_sources.push_back(edge->source_id);
    bridge().add_edge({.source_id = edge->source_id,
                       .target_id = next_output()->id,
                       .type = edge->type,
                       .transform_expr = edge->transform_expr});
  }
  if (!body_edges.empty()) {
    // Later uses of the function are wired from its return values instead.
    for (LineageNode* parameter : returns_only) {
      for (LineageEdge* edge : graph().edges_to(parameter->id)) {
        if (std::find(body_sources.begin(), body_sources.end(), edge->source_id) !=
            body_sources.end()) {
          graph().detach_edge(*edge);
        }
      }
    }
  } else if (function.returns_composite) {
    std::vector<LineageNode*> body_columns;
    for (LineageNode* node : graph().nodes_of_table("__proc__" + fn_base)) {
      if (node->type == NodeType::COLUMN && node->name.starts_with("_col")) {
        body_columns.push_back(node);
      }
    }
    std::stable_sort(body_columns.begin(), body_columns.end(),
                     [](LineageNode* a, LineageNode* b) { return a->name < b->name; });
    for (std::size_t i = 0; i < body_columns.size() && i < outputs.size(); ++i) {
      bridge().add_edge({.source_id = body_columns[i]->id, .target_id = outputs[i]->id});
    }
  } else if (!function.returns_columns) {
    for (LineageNode* parameter : returns_only) {
      std::string data_type = text::lower(parameter->data_type.value_or(""));
      auto fields = graph().composite_type_fields.find(data_type);
      if (fields != graph().composite_type_fields.end() && !fields->second.empty()) {
        for (LineageNode* output : outputs) {
          for (const std::string& field : fields->second) {
            if (text::lower(field) == text::lower(output->name)) {
              bridge().add_edge({.source_id = parameter->id, .target_id = output->id});
            }
          }
        }
      } else {
        bridge().add_edge({.source_id = parameter->id, .target_id = next_output()->id});
      }
    }
  }
  if (plain_return && routine != nullptr) {
    for (LineageNode* parameter : returns_only) {
      bridge().add_edge({.source_id = routine->id, .target_id = parameter->id});
    }
  }
}

}  // namespace ostrel::lineage::resolver
