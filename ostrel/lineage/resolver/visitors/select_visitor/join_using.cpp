// USING and NATURAL joins: the merged column names go into the scope's join-merge map, so that a
// merged column gives one output column, and each merged column adds a JOIN edge from the left
// table's column to the right table's. An unqualified reference to it reads every side; a
// qualified one reads its own side.
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

const std::string& table_text(const TableSource& source) {
  return source.fqn.empty() ? source.name : source.fqn;
}

// The sources the query block names in its own FROM and JOIN clauses, in registration order,
// up to the one under `last_key` when it is given. Sources of enclosing blocks are not sides of
// this block's joins, nor are those of joins further right.
std::vector<const TableSource*> join_candidates(const Scope& scope, const std::string& last_key) {
  std::vector<const TableSource*> candidates;
  for (const auto& [name, source] : scope.tables()) {
    if (source->is_direct_reference) candidates.push_back(source);
    if (!last_key.empty() && name == last_key) break;
  }
  return candidates;
}

// Under the pair of FQNs, and under the pairs with each side's own name where it differs.
void store_merged_columns(Scope& scope, const TableSource& left, const TableSource& right,
                          const std::set<std::string>& names) {
  std::string left_fqn = text::lower(table_text(left));
  std::string right_fqn = text::lower(table_text(right));
  std::string left_name = text::lower(left.name);
  std::string right_name = text::lower(right.name);
  bool left_differs = left_name != left_fqn;
  bool right_differs = right_name != right_fqn;
  auto& merge = scope.join_merge();
  merge[{left_fqn, right_fqn}] = names;
  if (left_differs) merge[{left_name, right_fqn}] = names;
  if (right_differs) merge[{left_fqn, right_name}] = names;
  if (left_differs && right_differs) merge[{left_name, right_name}] = names;
}

Json join_metadata(const std::string& join_kind) {
  if (join_kind.empty()) return Json::object();
  return Json{{"join_kind", join_kind}};
}

metadata::ColumnList known_columns(const metadata::MetadataProvider& provider,
                                   const TableSource& source, metadata::ColumnList by_lookup_name) {
  if (by_lookup_name) return by_lookup_name;
  return provider.get_columns(source.name);
}

}  // namespace

void SelectVisitor::resolve_join_using(std::span<sqlkit::Expr* const> using_cols, Scope& scope,
                                       const std::string& join_kind) {
  std::vector<const TableSource*> candidates = join_candidates(scope, join_source_key_);
  if (candidates.size() < 2) return;
  const TableSource& left = *candidates.front();
  const TableSource& right = *candidates.back();
  const std::string& left_tbl = table_text(left);
  const std::string& right_tbl = table_text(right);

  std::vector<std::string> names;
  std::set<std::string> using_names;
  for (const sqlkit::Expr* item : using_cols) {
    if (item == nullptr) continue;
    std::string_view name = item->name();
    names.push_back(name.empty() ? item->sql() : std::string(name));
    using_names.insert(text::lower(names.back()));
  }
  store_merged_columns(scope, left, right, using_names);

  Json edge_meta = join_metadata(join_kind);
  for (const std::string& name : names) {
    LineageNode& left_column = graph().add_node({.type = NodeType::COLUMN,
                                                 .name = name,
                                                 .fqn = left_tbl + "." + name,
                                                 .table = left_tbl,
                                                 .parent_id = left_tbl});
    LineageNode& right_column = graph().add_node({.type = NodeType::COLUMN,
                                                  .name = name,
                                                  .fqn = right_tbl + "." + name,
                                                  .table = right_tbl,
                                                  .parent_id = right_tbl});
    scope.add_join_side(name, &left_column);
    scope.add_join_side(name, &right_column);
    bridge().connect_expr_to_target({ResolvedNode{.node = &left_column}}, {&right_column},
                                    {.default_type = EdgeType::JOIN,
                                     .condition = "USING (" + name + ")",
                                     .metadata = edge_meta});
  }
}

void SelectVisitor::resolve_natural_join(Scope& scope, const std::string& join_kind) {
  std::vector<const TableSource*> candidates = join_candidates(scope, join_source_key_);
  if (candidates.size() < 2) return;
  const metadata::MetadataProvider* provider = scope.metadata();
  if (provider == nullptr) return;
  const TableSource& left = *candidates[candidates.size() - 2];
  const TableSource& right = *candidates.back();

  metadata::ColumnList left_by_fqn = provider->get_columns(table_text(left));
  metadata::ColumnList right_by_fqn = provider->get_columns(table_text(right));
  metadata::ColumnList left_columns = known_columns(*provider, left, left_by_fqn);
  metadata::ColumnList right_columns = known_columns(*provider, right, right_by_fqn);
  if (!left_columns || !right_columns) return;

  std::unordered_set<std::string> right_names;
  for (const ColumnMeta& column : *right_columns) right_names.insert(text::lower(column.name));
  // In the left table's column order.
  std::vector<std::string> common;
  std::set<std::string> common_set;
  for (const ColumnMeta& column : *left_columns) {
    std::string name = text::lower(column.name);
    if (right_names.contains(name) && common_set.insert(name).second) common.push_back(name);
  }
  store_merged_columns(scope, left, right, common_set);

  std::string natural_kind = text::strip(join_kind);
  if (natural_kind.empty()) {
    natural_kind = "NATURAL";
  } else if (text::upper(text::split(natural_kind).front()) != "NATURAL") {
    natural_kind = "NATURAL " + natural_kind;
  }
  std::string kind_label = natural_kind + " JOIN";
  Json edge_meta = Json{{"join_kind", natural_kind}};

  // Columns belong to the tables, never to the aliases the query gives them.
  const std::string& left_tbl = table_text(left);
  const std::string& right_tbl = table_text(right);
  for (const std::string& name : common) {
    for (const std::string* table : {&left_tbl, &right_tbl}) {
      std::string fqn = *table + "." + name;
      LineageNode* side = graph().get_node_by_fqn(fqn);
      if (side == nullptr) {
        side = &graph().add_node({.type = NodeType::COLUMN,
                                  .name = name,
                                  .fqn = fqn,
                                  .table = *table,
                                  .parent_id = *table});
      }
      scope.add_join_side(name, side);
    }
    bridge().add_edge({.source_id = left_tbl + "." + name,
                       .target_id = right_tbl + "." + name,
                       .type = EdgeType::JOIN,
                       .condition = kind_label + " (" + name + ")",
                       .metadata = edge_meta});
  }
}

}  // namespace ostrel::lineage::resolver
