// A routine body that is one query: resolved in full into the routine's pseudo result table,
// whose columns then feed the routine's outputs; and the provenance of what a body made.
#include <algorithm>

#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

using namespace procedure_detail;

namespace {

bool is_output_target_type(NodeType type) {
  return type == NodeType::PARAMETER || type == NodeType::VARIABLE || type == NodeType::COLUMN;
}

// The routine's own nodes: children filed under its name as written or lower-cased.
std::vector<LineageNode*> routine_children(const GraphBuilder& graph, const std::string& routine) {
  std::vector<LineageNode*> children = graph.children_of(routine);
  // Without this comparison a name already in lower case would list its children twice.
  if (std::string lowered = text::lower(routine); lowered != routine) {
    for (LineageNode* node : graph.children_of(lowered)) children.push_back(node);
  }
  return children;
}

}  // namespace

// The query is resolved in a child scope whose result table stands for the routine. Its columns
// then feed, by position, the output parameters if there are any, else the fields of a composite
// return type, else the single return node. Without a routine name the work ends after the query
// is resolved.
void ProcedureVisitor::resolve_inline_select(
    const sqlkit::Expr& stmt, Scope& scope, const std::string& proc_name,
    const std::optional<std::set<std::string>>& ast_param_names) {
  // For a routine f this gives __proc__f. The leading underscores also make tag_proc_provenance
  // treat the table's columns as internal.
  std::string result_table = proc_name.empty() ? "__proc_inline__" : "__proc__" + proc_name;
  std::unique_ptr<Scope> child = scope.push();
  child->set_result_table(result_table);
  // Both counts and the recorder must come before visit_select, because they tell this query's
  // nodes and edges from older ones.
  std::size_t nodes_before = graph().graph().nodes.size();
  std::size_t edges_before = graph().graph().edges.size();
  GraphBuilder::EntryRecorder recorder(graph());
  make_select_visitor()->visit_select(stmt, *child);
  tag_proc_provenance(proc_name, nodes_before, edges_before);
  if (proc_name.empty()) return;

  std::vector<LineageNode*> targets;
  std::set<std::string> seen_out;
  for (LineageNode* node : routine_children(graph(), proc_name)) {
    std::string lowered = text::lower(node->name);
    // Names are compared in lower case, and the first node of a name wins. If ast_param_names is
    // not given, names are not filtered by it.
    if (!is_output_target_type(node->type) || !is_output_direction(node->direction) ||
        node->name == "__return__" || (ast_param_names && !ast_param_names->contains(lowered)) ||
        !seen_out.insert(lowered).second) {
      continue;
    }
    targets.push_back(node);
  }
  // Targets without an ordinal count as 9999 and so come after the numbered parameters; equal
  // ordinals fall back to the name.
  std::stable_sort(targets.begin(), targets.end(), [](const LineageNode* a, const LineageNode* b) {
    return std::pair(a->ordinal.value_or(9999), a->name) <
           std::pair(b->ordinal.value_or(9999), b->name);
  });

  // Only this query's result columns, in select-list order: an earlier resolution under the same
  // table name, or names sorted as text, would feed the wrong outputs.
  std::vector<LineageNode*> columns;
  for (LineageNode* node : recorder.nodes()) {
    if (node->type != NodeType::COLUMN || node->table != result_table || node->name == "*") {
      continue;
    }
    if (std::find(columns.begin(), columns.end(), node) == columns.end()) columns.push_back(node);
  }

  Json provenance{{"subprogram", proc_name}};
  auto feed = [&](const LineageNode& from, const LineageNode& to) {
    bridge().add_edge({.source_id = from.id, .target_id = to.id, .metadata = provenance});
  };
  if (!targets.empty()) {
    // The shorter list ends the pairing: three columns and two outputs feed the first two and
    // leave the third unused.
    for (std::size_t i = 0; i < columns.size() && i < targets.size(); ++i) {
      feed(*columns[i], *targets[i]);
    }
    return;
  }
  LineageNode* return_node = graph().get_node_by_fqn(proc_name + ".__return__");
  if (return_node == nullptr) return;
  auto fields =
      graph().composite_type_fields.find(text::lower(return_node->data_type.value_or("")));
  // With no known fields for the return type, every column feeds the one return node.
  if (fields == graph().composite_type_fields.end() || fields->second.empty()) {
    for (const LineageNode* column : columns) feed(*column, *return_node);
    return;
  }
  std::map<std::string, LineageNode*> field_nodes;
  for (LineageNode* node : routine_children(graph(), proc_name)) {
    if (node->type == NodeType::FIELD) field_nodes[text::lower(node->name)] = node;
  }
  for (std::size_t i = 0; i < columns.size() && i < fields->second.size(); ++i) {
    // A field without a node is skipped but keeps its place, so the third column still goes to the
    // third field.
    auto field = field_nodes.find(text::lower(fields->second[i]));
    if (field != field_nodes.end()) feed(*columns[i], *field->second);
  }
  // The fields stand for the return value: what this query made leave it goes.
  for (LineageEdge* edge : graph().edges_from(return_node->id)) {
    if (recorder.has(*edge)) graph().remove_edge(*edge);
  }
}

void ProcedureVisitor::tag_proc_provenance(const std::string& proc_fqn, std::size_t nodes_before,
                                           std::size_t edges_before) {
  if (proc_fqn.empty()) return;
  LineageGraph& lineage = graph().graph();
  for (std::size_t i = nodes_before; i < lineage.nodes.size(); ++i) {
    LineageNode& node = lineage.nodes[i];
    // Literals are left out first, since their parent __constants__ starts with underscores and
    // would pass the internal test below.
    if (graph().is_removed(node) || node.type == NodeType::LITERAL) continue;
    std::string parent = node.parent_id.value_or("");
    bool internal = node.type == NodeType::SUBQUERY || node.type == NodeType::CTE ||
                    node.table.starts_with("__") || parent.starts_with("__");
    if (!internal) continue;
    // Only internal nodes get the tag, so a real table the body touches is not marked as the
    // routine's own.
    node.metadata["subprogram"] = proc_fqn;
    if (node.type == NodeType::SUBQUERY && parent.empty()) {
      node.parent_id = proc_fqn;
      graph().rekey_node(node.fqn, node);
    }
  }
  for (std::size_t i = edges_before; i < lineage.edges.size(); ++i) {
    LineageEdge& edge = lineage.edges[i];
    // Edges are tagged without the internal test, those to real tables included.
    if (!graph().is_removed(edge)) edge.metadata["subprogram"] = proc_fqn;
  }
}

}  // namespace ostrel::lineage::resolver
