// The select list: one output column per item in the result table, named and de-duplicated, fed
// by what the item reads; star items expand into many.
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/resolver/core/tree_overlay.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

namespace {

// A star comes in three shapes: a bare `*`, `t.*` as a Column holding a Star, and a longer
// qualified name as a Dot that ends in a Star.
bool is_star_item(const sqlkit::Expr& item) {
  if (item.is(exp::Star)) return true;
  if (item.is(exp::Column)) return item.this_() != nullptr && item.this_()->is(exp::Star);
  return item.is(exp::Dot) && item.expression() != nullptr && item.expression()->is(exp::Star);
}

// A bare `*` beside a non-star item: MySQL rejects it, so the expansion may be incomplete.
void warn_mixed_bare_star(std::span<sqlkit::Expr* const> items, const std::string& dialect,
                          GraphBuilder& graph) {
  bool bare_star = false;
  bool non_star = false;
  for (const sqlkit::Expr* item : items) {
    if (item == nullptr) continue;
    bool qualified_star =
        item->is(exp::Column) && item->this_() != nullptr && item->this_()->is(exp::Star);
    if (item->is(exp::Star)) {
      bare_star = true;
    } else if (!qualified_star) {
      non_star = true;
    }
  }
  if (!bare_star || !non_star) return;
  // A substring test, so a longer dialect name containing "mysql" matches too.
  if (text::lower(dialect).find("mysql") == std::string::npos) return;
  graph.add_warning(
      "Mixing explicit columns with bare '*' in SELECT list is not supported by MySQL "
      "(ER_OPERAND_COLUMNS). The '*' expansion may be incomplete.",
      WarningSeverity::WARNING, "INVALID_SYNTAX");
}

// Collects the WINDOW clause by lower-cased name, where a later definition replaces an earlier
// one. It has to run before the items are resolved, so that OVER w can find its definition.
void register_named_windows(const sqlkit::Expr& stmt, Scope& scope) {
  std::unordered_map<std::string, sqlkit::Expr*> windows;
  for (sqlkit::Expr* definition : stmt.arg("windows").list()) {
    if (definition == nullptr || !definition->is(exp::Window)) continue;
    const sqlkit::Expr* name = definition->this_();
    if (name == nullptr) continue;
    std::string name_text(name->name());
    if (name_text.empty()) continue;
    windows.insert_or_assign(text::lower(name_text), definition);
  }
  if (!windows.empty()) scope.set_named_windows(std::move(windows));
}

// The engines whose select items may name an earlier item of the same list by its alias.
bool names_earlier_select_items(const std::string& dialect) {
  static constexpr std::string_view dialects[] = {"clickhouse", "databricks", "duckdb",
                                                  "redshift",   "spark",      "teradata"};
  const std::string lowered = text::lower(dialect);
  for (std::string_view name : dialects) {
    if (lowered == name) return true;
  }
  return false;
}

// ClickHouse names an expression wherever it stands ((f(j) AS x)) and a scalar of its WITH
// (WITH sum(q) AS s): later items read the name as the expression.
bool names_expressions_anywhere(const std::string& dialect) {
  return text::lower(dialect) == "clickhouse";
}

// True for an expression such as a + 1 without an alias, whose name is derived; its output gets
// confidence 0.0. Both `a` and `a + 1 AS b` give false.
bool is_auto_named(const sqlkit::Expr& item) {
  return !item.is({exp::Alias, exp::Column, exp::Star}) && item.alias().empty();
}

}  // namespace

// Walks the items from left to right. Each is named, its sources are resolved, its output node is
// made and the edges are drawn. The order matters: names depend on those used before, and in some
// dialects an item may read the aliases of items to its left. The outputs come back in list order
// and are also kept under the result table for collect_outputs.
std::vector<LineageNode*> SelectVisitor::resolve_select_list(const sqlkit::Expr& stmt,
                                                             Scope& scope) {
  const std::string result = scope.result_table();
  graph().add_node({.type = NodeType::SUBQUERY, .name = result, .fqn = result, .table = result});
  warn_mixed_bare_star(select_items(context(), stmt), strategy().grammar(), graph());
  register_named_windows(stmt, scope);

  // Shared with the star expansion, so a column from `*` and an explicit item cannot take the same
  // name unnoticed.
  NameCounts used_names;
  std::vector<LineageNode*> outputs;
  const bool reads_earlier_items = names_earlier_select_items(strategy().grammar());
  ExpressionResolver::SelectItemSources earlier_items;
  // Hands the resolver back its former earlier items however the function is left. A nested select
  // list sets its own while it runs, and the resolver would otherwise keep pointers to a local map
  // that is gone. Declared after that map, so it is destroyed first; a null resolver means nothing
  // was set.
  struct RestoreEarlierItems {
    ExpressionResolver* resolver;
    ExpressionResolver::EarlierSelectItems kept;
    ~RestoreEarlierItems() {
      if (resolver != nullptr) resolver->set_earlier_select_items(kept);
    }
  } restore_earlier_items{nullptr, {}};
  if (reads_earlier_items) {
    restore_earlier_items.resolver = &resolver();
    // The map is passed by address, so entries added in the loop below are seen by the items that
    // follow.
    restore_earlier_items.kept =
        resolver().set_earlier_select_items({.sources = &earlier_items, .scope = &scope});
  }
  const bool names_anywhere =
      reads_earlier_items && names_expressions_anywhere(strategy().grammar());
  if (names_anywhere) {
    if (const sqlkit::Expr* with = stmt.arg(sqlkit::key::with_).node()) {
      for (const sqlkit::Expr* cte : with->expressions()) {
        if (cte == nullptr || !cte->arg(sqlkit::key::scalar).truthy() || cte->this_() == nullptr) {
          continue;
        }
        // Scalars are resolved in the order written, so one can already use the names of those
        // before it.
        earlier_items.insert_or_assign(text::lower(cte->alias()),
                                       resolver().resolve(cte->this_(), scope));
      }
    }
  }
  std::span<sqlkit::Expr* const> items = select_items(context(), stmt);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const sqlkit::Expr* item = items[i];
    if (item == nullptr) continue;
    if (is_star_item(*item)) {
      std::vector<LineageNode*> expanded =
          resolve_star_output(*item, get_output_name(*item, i, scope), scope, &used_names);
      outputs.insert(outputs.end(), expanded.begin(), expanded.end());
      continue;
    }
    std::string name = get_output_name(*item, i, scope);
    // Counted without regard to case: items a, A, a become a, A_2, a_3.
    if (auto [counted, fresh] = used_names.try_emplace(text::lower(name), 1); !fresh) {
      name += "_" + std::to_string(++counted->second);
    }
    const sqlkit::Expr* inner =
        item->is(exp::Alias) && item->this_() != nullptr ? item->this_() : item;
    SqlPosition position = resolver().extract_sql_position(*item);
    // Taken before anything is resolved, because a scalar subquery adds edges of its own. The
    // backfill at the end of the loop starts from this count.
    std::size_t edges_before = graph().graph().edges.size();

    std::vector<ResolvedNode> sources;
    // Only parentheses around a query body get a table of their own; other contents go to the
    // expression resolver.
    const sqlkit::Expr* body = inner->is(exp::Subquery) ? inner->this_() : nullptr;
    if (body != nullptr && body->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
      sources = resolve_scalar_subquery(*body, name, scope, result);
    } else {
      sources = resolver().resolve(inner, scope);
    }

    LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                            .name = name,
                                            .fqn = result + "." + name,
                                            .table = result,
                                            .confidence = is_auto_named(*item) ? 0.0 : 1.0,
                                            .parent_id = result});
    if (is_transform(*inner)) {
      std::string transform;
      // A window keeps its whole text. For other expressions the first source that carries a
      // transform text supplies it, and the item's own SQL is used when none does.
      if (!inner->is(exp::Window)) {
        for (const ResolvedNode& source : sources) {
          if (!source.transform_expr.empty()) {
            transform = source.transform_expr;
            break;
          }
        }
      }
      if (transform.empty()) transform = resolver().expr_sql_text(*inner);
      if (!output.metadata.is_object()) output.metadata = Json::object();
      output.metadata["transform_expr"] = transform;
    }
    // Stored after the item itself was resolved, so an item does not see its own alias. In `a AS
    // x, x + 1 AS y` the x in y stands for the sources of a.
    if (reads_earlier_items && item->is(exp::Alias) && !item->alias().empty()) {
      earlier_items.insert_or_assign(text::lower(item->alias()), sources);
    }
    if (names_anywhere) {
      // Aliases deep inside an expression, like x in (f(j) AS x), become names for later items.
      for (const sqlkit::Expr* named : inner->find_all(exp::Alias)) {
        if (named == item || named->alias().empty() || named->this_() == nullptr) continue;
        earlier_items.insert_or_assign(text::lower(named->alias()),
                                       resolver().resolve(named->this_(), scope));
      }
    }
    bridge().connect_expr_to_target(sources, {&output});
    connect_further_value_rows(sources, output);
    resolver().run_pending_var_connects(output.id);
    // Runs after the three steps above, so that the edges they added are in the graph by then.
    resolver().backfill_sql_positions(position.start, position.end, edges_before);
    outputs.push_back(&output);
  }
  outputs_by_result_[result] = outputs;
  return outputs;
}

// The sources of a column over VALUES hold the literal of the first row only. It is found again by
// id among the recorded rows, and the remaining rows get the same kind of edge: for VALUES (1),
// (2), (3) the source is 1, and this adds 2 and 3.
void SelectVisitor::connect_further_value_rows(const std::vector<ResolvedNode>& sources,
                                               const LineageNode& output) {
  if (!values_multi_row) return;
  for (const ResolvedNode& source : sources) {
    if (source.node == nullptr) continue;
    const std::vector<LineageNode*>* rows = nullptr;
    for (const auto& [values_name, columns] : *values_multi_row) {
      for (const auto& [column_name, literals] : columns) {
        if (!literals.empty() && literals.front()->id == source.node->id) {
          rows = &literals;
          break;
        }
      }
      if (rows != nullptr) break;
    }
    if (rows == nullptr) continue;
    for (std::size_t row = 1; row < rows->size(); ++row) {
      const LineageNode* literal = (*rows)[row];
      // A row that repeats the first row's literal shares its node, which is already connected.
      if (literal->id == source.node->id) continue;
      bridge().add_edge({.source_id = literal->id,
                         .target_id = output.id,
                         .type = source.edge_type,
                         .transform_expr = source.transform_expr,
                         .condition = source.condition.empty()
                                          ? std::nullopt
                                          : std::optional<std::string>(source.condition)});
    }
  }
}

// Maps lower-cased names to the columns of a query body. The select list's outputs go in first and
// the first node of a name stays, so nodes found by the scan only fill gaps. Nodes removed from
// the graph meanwhile are skipped.
ColumnMap SelectVisitor::collect_outputs(const std::string& result_table,
                                         std::size_t first_new_node) const {
  ColumnMap columns;
  auto add = [&columns](LineageNode& node) {
    std::string key = text::lower(node.name);
    if (!columns.contains(key)) columns.insert_or_assign(key, &node);
  };
  // A star the select list output stands for the columns it could not list, so it is a column
  // of the body too; a star that only received filters is none.
  if (auto drawn = outputs_by_result_.find(result_table); drawn != outputs_by_result_.end()) {
    for (LineageNode* node : drawn->second) {
      if (!graph().is_removed(*node)) add(*node);
    }
  }
  auto& nodes = graph().graph().nodes;
  // Starts at the node count from before the body was visited, which keeps out columns that an
  // earlier query left under the same result table.
  for (std::size_t i = first_new_node; i < nodes.size(); ++i) {
    LineageNode& node = nodes[i];
    if (node.table == result_table && node.type == NodeType::COLUMN && node.name != "*" &&
        !graph().is_removed(node)) {
      add(node);
    }
  }
  return columns;
}

// Resolves a query body in a pushed scope that writes to `result_table`, then gathers its columns.
// Any body that is not a Select is treated as a set operation, so callers must pass one or the
// other.
ColumnMap SelectVisitor::resolve_nested_query(
    const sqlkit::Expr& body, Scope& scope, const std::string& result_table,
    std::shared_ptr<std::vector<std::string>> output_names) {
  // Drops outputs kept by an earlier query of the same result name, which collect_outputs would
  // otherwise mix in.
  outputs_by_result_.erase(result_table);
  std::size_t first_new_node = graph().graph().nodes.size();
  std::unique_ptr<Scope> inner = scope.push();
  inner->set_result_table(result_table);
  inner->set_cte_column_aliases(std::move(output_names));
  if (body.is(sqlkit::exp::Select)) {
    visit_select(body, *inner);
  } else {
    visit_union(body, *inner);
  }
  ColumnMap columns = collect_outputs(result_table, first_new_node);
  // The entry has served its purpose once the columns are collected; removing it keeps its node
  // pointers from reaching a later query of that name.
  outputs_by_result_.erase(result_table);
  return columns;
}

}  // namespace ostrel::lineage::resolver
