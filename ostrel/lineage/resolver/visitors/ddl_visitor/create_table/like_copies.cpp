// CREATE TABLE ... LIKE: the columns of a source table, first by the source's fqn (fields only,
// table options taken over), then by its name (metadata and the lineage among the columns).
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

namespace {

// Fills a created table from its LIKE sources in two passes over the same CreateTableWork. The fqn
// pass looks only at the table properties and needs the source to have a node in the graph, whose
// listed options it then carries over. The name pass also reads the column list, where LIKE can
// stand as an entry, and works from whatever columns its lookups find. Both hand the columns to
// copy_into_created_table, each with its own ColumnCopy mode.
constexpr const char* kLikeTableOptions[] = {"engine",         "character_set", "collation",
                                             "auto_increment", "row_format",    "description"};

}  // namespace

void DdlVisitor::copy_like_by_fqn(CreateTableWork& work) {
  for (const sqlkit::Expr* property : property_list(work.props)) {
    if (!property->is(exp::LikeProperty)) continue;
    const sqlkit::Expr* source = property->this_();
    if (source == nullptr || !source->is(exp::Table)) continue;
    std::string src_fqn = table_node_fqn(*source);
    const LineageNode* source_node = graph().get_node_by_fqn(src_fqn);
    if (source_node == nullptr) continue;
    for (const LineageNode* column : table_columns(src_fqn)) {
      copy_into_created_table(work, *column, ColumnCopy::STRUCTURE);
    }
    for (const char* option : kLikeTableOptions) {
      // An option the source has replaces the value already on the created table; one it lacks
      // leaves that value as it was.
      if (auto found = source_node->metadata.find(option); found != source_node->metadata.end()) {
        work.tbl_node->metadata[option] = *found;
      }
    }
  }
}

void DdlVisitor::copy_like_by_name(CreateTableWork& work) {
  // Each source by its bare name and by its fqn: a source declared under a qualifier or after
  // USE carries the fqn in its columns' table.
  std::vector<std::pair<std::string, std::string>> like_sources;
  auto collect = [&](const sqlkit::Expr* entry) {
    if (!entry->is(exp::LikeProperty) || entry->this_() == nullptr) return;
    const sqlkit::Expr& source = *entry->this_();
    std::string name = name_or_sql(source);
    // A source that is not a table node gets the same string twice, which skips the second lookup
    // below.
    std::string fqn = source.is(exp::Table) ? table_node_fqn(source) : name;
    std::pair<std::string, std::string> key{name, fqn};
    if (std::find(like_sources.begin(), like_sources.end(), key) == like_sources.end()) {
      like_sources.push_back(std::move(key));
    }
  };
  for (const sqlkit::Expr* entry : work.column_defs) collect(entry);
  for (const sqlkit::Expr* property : property_list(work.props)) collect(property);

  for (const auto& [source_name, source_fqn] : like_sources) {
    // Maps the id of a source column to the fqn of its copy. With b created LIKE a, a.x maps to
    // b.x, and a TRANSFORM edge a.x -> a.y is repeated as b.x -> b.y.
    std::map<std::string, std::string> fqn_map;
    std::vector<LineageNode*> columns = table_column_nodes(source_name);
    if (source_fqn != source_name) {
      for (LineageNode* column : table_column_nodes(source_fqn)) columns.push_back(column);
    }
    for (const LineageNode* column : columns) {
      fqn_map[column->id] = work.tbl_fqn + "." + column->name;
      copy_into_created_table(work, *column, ColumnCopy::WITH_METADATA);
    }
    if (fqn_map.empty()) continue;
    // Matches are gathered first, so that add_edge does not extend the edges while they are being
    // walked.
    std::vector<const LineageEdge*> copies;
    for (const LineageEdge& edge : graph().graph().edges) {
      if (graph().is_removed(edge)) continue;
      if (edge.type != EdgeType::TRANSFORM && edge.type != EdgeType::AGGREGATION) continue;
      // Both ends must be columns of this one source, so an edge that feeds it from another table
      // is not repeated.
      if (fqn_map.contains(edge.source_id) && fqn_map.contains(edge.target_id)) {
        copies.push_back(&edge);
      }
    }
    for (const LineageEdge* edge : copies) {
      graph().add_edge({.source_id = fqn_map[edge->source_id],
                        .target_id = fqn_map[edge->target_id],
                        .type = edge->type,
                        .transform_expr = edge->transform_expr});
    }
  }
}

}  // namespace ostrel::lineage::resolver
