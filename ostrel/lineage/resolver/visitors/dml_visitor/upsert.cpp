// ON DUPLICATE KEY UPDATE and ON CONFLICT ... DO UPDATE: each assignment's value feeds the
// assigned column of the insert target. EXCLUDED.col and VALUES(col), the proposed row, are
// rewritten into ordinary column references first, in a copy the run reads in the value's place.
#include <string>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/resolver/core/tree_overlay.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// The name is matched in either case, and a non-null first argument is required because the
// callers read expressions()[0] without checking it again.
bool is_values_call(const sqlkit::Expr& expr) {
  return expr.is(exp::Anonymous) && !expr.name().empty() && text::upper(expr.name()) == "VALUES" &&
         !expr.expressions().empty() && expr.expressions()[0] != nullptr;
}

bool is_excluded_column(const sqlkit::Expr& expr) {
  if (!expr.is(exp::Column)) return false;
  std::string_view qualifier = expr.text(key::table);
  return !qualifier.empty() && text::upper(qualifier) == "EXCLUDED";
}

// Other edge types, such as FILTER and JOIN, do not say which value a column is given, so they
// must stay out of the proposed row's mapping.
bool is_feeding_edge(const LineageEdge& edge) {
  return edge.type == EdgeType::DIRECT || edge.type == EdgeType::TRANSFORM;
}

// Replaces, below `expr`, each node `rewrite` turns into another one; `expr` itself is kept.
template <class Rewrite>
sqlkit::Expr* rewrite_children(sqlkit::Expr* expr, const Rewrite& rewrite) {
  auto replace_child = [&](sqlkit::Expr* child) {
    if (child == nullptr) return;
    // The callback recurses, so a child that is kept comes back as the same pointer with its own
    // children already rewritten; only a different pointer has to be put in its place.
    sqlkit::Expr* replacement = rewrite(child);
    if (replacement != child) child->replace(replacement);
  };
  // Walks a copy of the list, since a replacement changes the parent whose children are being
  // visited.
  std::vector<sqlkit::Expr*> items(expr->expressions().begin(), expr->expressions().end());
  for (sqlkit::Expr* item : items) replace_child(item);
  replace_child(expr->expression());
  replace_child(expr->this_());
  return expr;
}

}  // namespace

// Turns EXCLUDED.col into a column qualified by the last part of target_table and renamed through
// column_map, whose keys must be lower case; a name the map lacks stays as it is. With qty mapped
// to amount and the table __insert_src__, EXCLUDED.qty becomes __insert_src__.amount. When expr
// itself is the reference, a new node is returned and nothing is replaced in a parent, so callers
// must go on with the return value.
sqlkit::Expr* DmlVisitor::rewrite_excluded_columns(
    sqlkit::Expr* expr, std::string_view target_table,
    const std::map<std::string, std::string>* column_map) {
  if (expr == nullptr) return nullptr;
  if (is_excluded_column(*expr)) {
    std::string name(expr->name());
    if (column_map != nullptr) {
      if (auto mapped = column_map->find(text::lower(name)); mapped != column_map->end()) {
        name = mapped->second;
      }
    }
    return sqlkit::column(expr->arena(), name, last_name(target_table));
  }
  return rewrite_children(expr, [&](sqlkit::Expr* child) {
    return rewrite_excluded_columns(child, target_table, column_map);
  });
}

// Follows the same scheme for VALUES(col) but has no rename map: for sales.orders, VALUES(price)
// becomes orders.price. The return value matters here too, as a top-level call yields a new node.
sqlkit::Expr* DmlVisitor::rewrite_odku_values(sqlkit::Expr* expr, std::string_view tbl_fqn) {
  if (expr == nullptr) return nullptr;
  if (is_values_call(*expr)) {
    return sqlkit::column(expr->arena(), column_name_of(*expr->expressions()[0]),
                          last_name(tbl_fqn));
  }
  return rewrite_children(expr,
                          [&](sqlkit::Expr* child) { return rewrite_odku_values(child, tbl_fqn); });
}

// Looks the column up before adding it, so that the insert list and the assignments share one
// node; a column first named by an assignment gets its node here.
LineageNode& DmlVisitor::target_column(const std::string& tbl_fqn, const std::string& name) {
  std::string fqn = tbl_fqn + "." + name;
  if (LineageNode* existing = graph().get_node_by_fqn(fqn)) return *existing;
  return graph().add_node(
      {.type = NodeType::COLUMN, .name = name, .fqn = fqn, .table = tbl_fqn, .parent_id = tbl_fqn});
}

// Makes the inserted columns readable under the table's short name. Keys are lower case, so of two
// names that differ only in case the later one stays; without names the scope is left alone.
void DmlVisitor::register_target_columns_for_odku(const std::string& tbl_fqn,
                                                  const std::vector<std::string>& insert_cols,
                                                  Scope& scope) {
  ColumnMap columns;
  for (const std::string& name : insert_cols) {
    columns.insert_or_assign(text::lower(name), &target_column(tbl_fqn, name));
  }
  if (columns.empty()) return;
  scope.register_table(TableSource::create(
      {.name = last_name(tbl_fqn), .columns = std::move(columns), .fqn = tbl_fqn}));
}

// The rewritten values qualify the proposed row's columns with this table, so the source has to be
// in the scope under the same name for them to resolve.
void DmlVisitor::register_source_table_for_odku(const UpsertSource& source, Scope& scope) {
  ColumnMap columns;
  for (LineageNode* node : source.columns) {
    if (node->type == NodeType::COLUMN) columns.insert_or_assign(text::lower(node->name), node);
  }
  if (columns.empty()) return;
  scope.register_table(TableSource::create({.name = source.table,
                                            .columns = std::move(columns),
                                            .fqn = source.table,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
}

// Takes the columns from the graph instead of a given list, so it registers just those table_fqn
// has when the call is made.
void DmlVisitor::register_columns_for_odku(const std::string& name, const std::string& table_fqn,
                                           const std::string& node_type, Scope& scope) {
  ColumnMap columns;
  for (LineageNode* node : graph().nodes_of_table(table_fqn)) {
    if (node->type == NodeType::COLUMN) columns.insert_or_assign(text::lower(node->name), node);
  }
  if (columns.empty()) return;
  scope.register_table(TableSource::create({.name = name,
                                            .columns = std::move(columns),
                                            .fqn = table_fqn,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = node_type}));
}

// Goes over the assignments twice: first each assigned column gets a node and enters the scope,
// then the values are resolved. A value can thus read a column that another assignment names and
// the insert list lacks.
void DmlVisitor::resolve_on_duplicate_key(const sqlkit::Expr& conflict, const std::string& tbl_fqn,
                                          Scope& scope, const UpsertSource& source) {
  std::vector<const sqlkit::Expr*> assignments;
  for (const sqlkit::Expr* entry : conflict.expressions()) {
    if (entry != nullptr && entry->is(exp::EQ) && entry->this_() != nullptr) {
      assignments.push_back(entry);
    }
  }
  const std::string short_table = last_name(tbl_fqn);
  ColumnMap columns;
  // Starts from the columns already known under this name, because the table is registered again
  // below with the whole set.
  if (TableSource* known = scope.get_table(short_table)) columns = known->columns;
  for (const sqlkit::Expr* assignment : assignments) {
    std::string name = column_name_of(*assignment->this_());
    columns.insert_or_assign(text::lower(name), &target_column(tbl_fqn, name));
  }
  // The map is copied into the table source, not moved, because the last step of the method still
  // looks up targets in it.
  if (!columns.empty()) {
    scope.register_table(
        TableSource::create({.name = short_table, .columns = columns, .fqn = tbl_fqn}));
  }

  // The proposed row on the query path: the statement's intermediate columns, found through the
  // edges its own mapping wrote into the target.
  const bool query_path = !source.table.empty();
  std::unordered_map<std::string, LineageNode*> intermediate_by_id;
  std::vector<const LineageEdge*> mapping_edges;
  std::map<std::string, std::string> excluded;
  if (query_path) {
    for (LineageNode* node : source.columns) intermediate_by_id.emplace(node->id, node);
    // The dot keeps table t from matching a column of another table, such as t2.b.
    const std::string prefix = tbl_fqn + ".";
    if (source.statement_entries != nullptr) {
      // Only edges recorded for this statement count: an earlier INSERT may have fed the same
      // target columns from other sources.
      for (const LineageEdge* edge : source.statement_entries->edges()) {
        if (!is_feeding_edge(*edge) || !text::starts_with(edge->target_id, prefix) ||
            !intermediate_by_id.contains(edge->source_id) || graph().is_removed(*edge)) {
          continue;
        }
        mapping_edges.push_back(edge);
        // An edge __insert_src__.m -> t.a is stored as a -> m, which lets EXCLUDED.a be renamed to
        // the column that feeds it. If several edges feed one column, the last one stays.
        excluded[text::lower(edge->target_id.substr(prefix.size()))] =
            intermediate_by_id.at(edge->source_id)->name;
      }
    }
  }

  for (const sqlkit::Expr* assignment : assignments) {
    std::string name = column_name_of(*assignment->this_());
    const sqlkit::Expr* written = assignment->expression();
    const sqlkit::Expr* value = as_laid(context(), written);
    if (value == nullptr) continue;
    std::vector<ResolvedNode> sources;
    // A value that is nothing but VALUES(b) is not rewritten; its source is that of the first
    // mapping edge into t.b. If nothing feeds the named column, sources stays empty.
    if (query_path && is_values_call(*value)) {
      std::string fed = tbl_fqn + "." + column_name_of(*value->expressions()[0]);
      for (const LineageEdge* edge : mapping_edges) {
        if (edge->target_id != fed) continue;
        sources.push_back({.node = intermediate_by_id.at(edge->source_id)});
        break;
      }
    } else {
      // With VALUES rows the target's own name stands for the proposed row, so VALUES(b) becomes
      // t.b; with a query the intermediate table does.
      const std::string& value_table = query_path ? source.table : tbl_fqn;
      // The rewrite keeps the value's own top node; what it reads below is rewritten.
      sqlkit::Expr* rewritten = value->copy();
      // If the whole value is EXCLUDED.a, top is a new column outside the copy. That is why value
      // follows the returned nodes while the overlay receives the copy.
      sqlkit::Expr* top = rewrite_excluded_columns(rewritten, value_table, &excluded);
      value = rewrite_odku_values(top, value_table);
      context().tree_overlay.replace(*written, rewritten);
      sources = resolver().resolve(value, scope);
    }
    // Judged after the rewrite: a lone EXCLUDED.a is a column by now and gives DIRECT, while a + 1
    // gives TRANSFORM. A lone VALUES(b) on the query path is still a call, so it gives TRANSFORM.
    const EdgeType type =
        value->is({exp::Column, exp::Literal}) ? EdgeType::DIRECT : EdgeType::TRANSFORM;
    // The text is that of the rewritten value, rendered as postgres whatever the script's dialect:
    // VALUES(b) + a on table t is stored as t.b + a.
    if (type == EdgeType::TRANSFORM) {
      std::string text = value->sql("postgres");
      for (ResolvedNode& resolved : sources) resolved.transform_expr = text;
    }
    // The lookup finds an entry because the first pass stored each assigned name under its
    // lower-case form.
    LineageNode* const* column = columns.find(text::lower(name));
    bridge().connect_expr_to_target(sources, {*column}, {.default_type = type});
  }
}

}  // namespace ostrel::lineage::resolver
