// The last layer of a star: each own source still unexpanded gives the columns the graph knows
// for a view or a table declared in the script, else one star output fed by its star node.
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/star_expansion.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Views of both kinds qualify by their type alone; a table needs `_from_ddl` set to true in its
// metadata. The object and boolean tests come before `get<bool>()` because metadata may be null,
// lack the flag or hold another type there.
bool is_known_container(const LineageNode& node) {
  if (node.type == NodeType::VIEW || node.type == NodeType::MATERIALIZED_VIEW) return true;
  if (node.type != NodeType::TABLE || !node.metadata.is_object()) return false;
  auto from_ddl = node.metadata.find("_from_ddl");
  return from_ddl != node.metadata.end() && from_ddl->is_boolean() && from_ddl->get<bool>();
}

// The container node of `table_fqn` in the case written or lower-cased.
const LineageNode* find_known_container(const GraphBuilder& graph, const std::string& table_fqn) {
  for (const std::string& fqn : {table_fqn, text::lower(table_fqn)}) {
    const LineageNode* node = graph.get_node_by_fqn(fqn);
    // A hit counts only if its own fqn is the table's, case aside, so a node that answers to this
    // key under another fqn is passed over.
    if (node != nullptr && text::lower(node->fqn) == text::lower(table_fqn) &&
        is_known_container(*node)) {
      return node;
    }
  }
  return nullptr;
}

}  // namespace

// Depends on the marks left by the earlier layers in `star` and appends to `star.outputs` in the
// scope's table order, which becomes the column order of the result.
void SelectVisitor::add_star_fallback_outputs(StarExpansion& star, Scope& scope) {
  std::unordered_set<std::string> direct_fqns;
  for (const auto& [registered_key, source] : scope.tables()) {
    if (source->is_direct_reference) {
      direct_fqns.insert(text::lower(source->fqn.empty() ? source->name : source->fqn));
    }
  }
  // Distinct tables are counted, not sources: `FROM t a JOIN t b` gives one and keeps the plain
  // star name, while `FROM t JOIN u` gives two and names each output after its source. Tables the
  // star does not select count too.
  const bool per_table_star = direct_fqns.size() > 1;
  std::unordered_set<std::string> seen_star_fqns;

  for (const auto& [registered_key, source] : scope.tables()) {
    if (!star.selects(*source)) continue;
    std::string name_key = text::lower(source->name);
    // The marks hold lower-cased source names. Without this test a source that an earlier layer
    // expanded would add a second set of outputs.
    if (star.meta_expanded_tables.contains(name_key) || star.expanded_tables.contains(name_key)) {
      continue;
    }
    if (!source->columns.empty() || !source->is_direct_reference) continue;
    const std::string table_fqn = source->fqn.empty() ? source->name : source->fqn;

    if (const LineageNode* container = find_known_container(graph(), table_fqn)) {
      std::vector<LineageNode*> known;
      for (LineageNode* node : graph().nodes_of_table(container->fqn)) {
        if (node->type == NodeType::COLUMN && node->name != "*") known.push_back(node);
      }
      // A container whose only column is `*`, or that has none, falls through to the star output
      // below, so the source still leaves a trace in the result.
      if (!known.empty()) {
        for (LineageNode* column : known) {
          LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                                  .name = column->name,
                                                  .fqn = star.result_tbl + "." + column->name,
                                                  .table = star.result_tbl,
                                                  .parent_id = star.result_tbl});
          bridge().connect_expr_to_target({ResolvedNode{.node = column}}, {&output});
          star.outputs.push_back(&output);
        }
        continue;
      }
    }

    // A table joined to itself gets one star output: for `FROM t a JOIN T b` the second insert of
    // "t" fails and b is skipped.
    if (!seen_star_fqns.insert(text::lower(table_fqn)).second) continue;
    LineageNode& star_node = graph().get_or_create_star_node(table_fqn, source->name);
    star.star_nodes_created.push_back(&star_node);
    if (!source->external_location.empty()) {
      const std::string& location = source->external_location;
      LineageNode& file =
          graph().add_node({.type = NodeType::FILE,
                            .name = location,
                            .fqn = location,
                            .table = location,
                            .metadata = Json{{"file_path", location}, {"is_export", false}}});
      // Another star over the same file may have written this edge already, so the file's edges
      // are searched before one is added.
      bool fed = false;
      for (const LineageEdge* edge : graph().edges_from(file.id)) {
        if (edge->target_id == star_node.id) fed = true;
      }
      if (!fed) {
        bridge().add_edge(
            {.source_id = file.id, .target_id = star_node.id, .type = EdgeType::DIRECT});
      }
    }
    // With two tables, a source named t gives "t.*"; with one table the star's default name is
    // used, or "*" when that is empty. The distinct names keep the outputs of two tables apart, as
    // the fqn is built from them.
    std::string output_name = per_table_star              ? source->name + ".*"
                              : star.default_name.empty() ? std::string("*")
                                                          : star.default_name;
    LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                            .name = output_name,
                                            .fqn = star.result_tbl + "." + output_name,
                                            .table = star.result_tbl,
                                            .parent_id = star.result_tbl});
    bridge().connect_expr_to_target({ResolvedNode{.node = &star_node}}, {&output});
    star.outputs.push_back(&output);
  }
}

}  // namespace ostrel::lineage::resolver
