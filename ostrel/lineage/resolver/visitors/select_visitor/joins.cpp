// JOIN clauses: each joined source is registered in the FROM scope before its condition is read,
// so a condition sees that source and those to its left. ON equalities between columns become
// JOIN edges; a ClickHouse ARRAY JOIN item becomes a virtual column fed by its array.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/tree_overlay.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

constexpr std::string_view kArrayJoinTable = "__array_join__";
// Resolver candidates below this are guesses, not keys of the join.
constexpr double kMinJoinConfidence = 0.9;

// Side before kind, INNER when neither is written; a method such as NATURAL goes in front.
std::string join_kind_of(const sqlkit::Expr& join) {
  std::string_view side = join.text(key::side);
  std::string_view kind = join.text(key::kind);
  std::string base = text::upper(!side.empty() ? side : !kind.empty() ? kind : "INNER");
  std::string method = text::upper(join.text(key::method));
  return method.empty() ? base : method + " " + base;
}

Json join_metadata(const std::string& join_kind) {
  if (join_kind.empty()) return Json::object();
  return Json{{"join_kind", join_kind}};
}

// The name the join's source is registered under, lower-cased.
std::string joined_source_key(const ResolutionContext& context, const sqlkit::Expr& joined) {
  std::string_view alias = source_alias(context, joined);
  if (!alias.empty()) return text::lower(alias);
  if (joined.is(exp::Table)) return text::lower(split_dblink_name(joined).first);
  return text::lower(joined.alias_or_name());
}

bool is_array_join(const sqlkit::Expr& join) {
  return text::upper(join.text(key::kind)) == "ARRAY";
}

}  // namespace

void SelectVisitor::resolve_joins(const sqlkit::Expr& stmt, Scope& scope) {
  std::vector<const sqlkit::Expr*> joins;
  const sqlkit::Expr* from = stmt.find_arg(key::from_).node();
  const sqlkit::Expr* first = from != nullptr ? from->this_() : nullptr;
  if (first != nullptr && is_join_nest(*first)) joins = flatten_join_nest(*first).joins;
  for (const sqlkit::Expr* join : stmt.find_arg(key::joins).list()) joins.push_back(join);
  // Joins nested under the first table or derived table (MySQL's grammar) when the query has
  // none of its own.
  if (joins.empty() && first != nullptr && first->is({exp::Table, exp::Subquery})) {
    for (const sqlkit::Expr* join : first->find_arg(key::joins).list()) joins.push_back(join);
  }
  for (const sqlkit::Expr* join : joins) {
    if (join != nullptr) resolve_single_join(*join, scope);
  }
}

void SelectVisitor::register_joined_source(const sqlkit::Expr& join, const sqlkit::Expr& joined,
                                           Scope& scope) {
  std::span<sqlkit::Expr* const> pivots = joined.find_arg(key::pivots).list();
  if (joined.is(exp::Table) && register_navigation_source(joined, scope)) return;
  if (joined.is(exp::Table)) {
    register_table_source(joined, scope);
    if (!joined.arg(key::only).truthy()) register_inherited_children(joined, scope);
    if (!pivots.empty()) {
      std::string_view alias = joined.alias();
      resolve_table_pivots(pivots, std::string(alias.empty() ? joined.name() : alias), scope);
    }
  } else if (joined.is(exp::Subquery)) {
    register_subquery_source(joined, scope);
    // The subquery stays registered while it is pivoted, so that the pivot's aggregates read
    // its columns and not a like-named guess at another table's; the pivot output then takes
    // over its name.
    if (!pivots.empty()) {
      resolve_table_pivots(pivots, std::string(source_alias_or_name(context(), joined)), scope);
    }
  } else if (joined.is(exp::Lateral)) {
    register_lateral_source(joined, scope);
  } else if (joined.is(exp::Unnest)) {
    register_unnest_source(joined, scope);
  } else if (is_array_join(join)) {
    // LEFT ARRAY JOIN (kind string LEFT) is an ARRAY JOIN all the same; each aliased item of
    // ARRAY JOIN a AS x, b AS y is a virtual column.
    if (joined.is(exp::Alias)) register_array_join(joined, scope);
    for (const sqlkit::Expr* item : join.find_arg(key::expressions).list()) {
      if (item != nullptr && item->is(exp::Alias)) register_array_join(*item, scope);
    }
  }
}

void SelectVisitor::resolve_single_join(const sqlkit::Expr& join, Scope& scope) {
  std::string join_kind = join_kind_of(join);
  const sqlkit::Expr* joined = join.this_();
  // Nested queries resolved below run joins of their own.
  struct RestoreJoinSource {
    std::string& key;
    std::string kept;
    ~RestoreJoinSource() { key = std::move(kept); }
  } restore{join_source_key_, join_source_key_};
  if (joined != nullptr) {
    // A nest joined here, `a JOIN (b JOIN c ON ...) ON ...`, or T-SQL's right-nested
    // `a JOIN b JOIN c ON ... ON ...`: its own joins run first, then this join's condition.
    bool nested = is_join_nest(*joined) ||
                  (joined->is(exp::Table) && !joined->find_arg(key::joins).list().empty());
    JoinNest nest = nested ? flatten_join_nest(*joined) : JoinNest{.head = joined, .joins = {}};
    joined = nest.head;
    register_joined_source(join, *joined, scope);
    for (const sqlkit::Expr* inner : nest.joins) resolve_single_join(*inner, scope);
  }

  // Read after registration, which names an unaliased derived table.
  join_source_key_ = joined != nullptr ? joined_source_key(context(), *joined) : std::string();

  const sqlkit::Expr* on = join.find_arg(key::on).node();
  std::span<sqlkit::Expr* const> using_cols = join.find_arg(key::using_).list();
  if (on != nullptr) resolve_join_on(*on, scope, join_kind);
  if (!using_cols.empty()) resolve_join_using(using_cols, scope, join_kind);
  if (on == nullptr && using_cols.empty() && join_kind.find("NATURAL") != std::string::npos) {
    resolve_natural_join(scope, join_kind);
  }
}

void SelectVisitor::resolve_join_on(const sqlkit::Expr& on_expr, Scope& scope,
                                    const std::string& join_kind) {
  // A query nested in the condition has keys of its own, not this join's.
  std::vector<const sqlkit::Expr*> equalities;
  for (const sqlkit::Expr* node : on_expr.bfs([](const sqlkit::Expr* node) {
         return node->is({exp::Subquery, exp::Select, exp::Exists});
       })) {
    if (node->is(exp::EQ)) equalities.push_back(node);
  }
  ConnectOptions join_options{.default_type = EdgeType::JOIN, .metadata = join_metadata(join_kind)};
  for (const sqlkit::Expr* equality : equalities) {
    const sqlkit::Expr* left = equality->this_();
    const sqlkit::Expr* right = equality->expression();
    if (left == nullptr || right == nullptr || !left->is(exp::Column) || !right->is(exp::Column)) {
      continue;
    }
    std::vector<ResolvedNode> left_sources = resolver().resolve(left, scope);
    std::vector<ResolvedNode> right_sources = resolver().resolve(right, scope);
    join_options.condition = expr_sql_text(*equality);
    for (const ResolvedNode& left_source : left_sources) {
      for (const ResolvedNode& right_source : right_sources) {
        if (left_source.node->confidence < kMinJoinConfidence ||
            right_source.node->confidence < kMinJoinConfidence) {
          continue;
        }
        if (left_source.node->table.empty() || right_source.node->table.empty()) continue;
        bridge().connect_expr_to_target(left_source, *right_source.node, join_options);
      }
    }
  }
}

void SelectVisitor::register_array_join(const sqlkit::Expr& alias_expr, Scope& scope) {
  std::string alias(alias_expr.alias());
  const sqlkit::Expr* array = alias_expr.this_();
  // A column or any expression of columns ([a, b], arrayMap(...)): the element comes from each
  // column it reads; an array of literals only from itself.
  std::vector<ResolvedNode> sources;
  if (array != nullptr && array->find(exp::Column) != nullptr) {
    sources = resolver().resolve(array, scope);
    std::erase_if(
        sources, [](const ResolvedNode& source) { return source.node->type == NodeType::LITERAL; });
  }
  std::string table(kArrayJoinTable);
  LineageNode& virtual_column = graph().add_node({.type = NodeType::COLUMN,
                                                  .name = alias,
                                                  .fqn = table + "." + alias,
                                                  .table = table,
                                                  .parent_id = table});
  for (const ResolvedNode& source : sources) {
    bridge().add_edge({.source_id = source.node->id,
                       .target_id = virtual_column.id,
                       .type = EdgeType::TRANSFORM});
  }
  // Every ARRAY JOIN of the block stays visible under the one virtual table.
  ColumnMap columns;
  if (TableSource* earlier = scope.get_table_local(table)) columns = earlier->columns;
  columns.insert_or_assign(text::lower(alias), &virtual_column);
  scope.register_table(TableSource::create({.name = table,
                                            .columns = std::move(columns),
                                            .fqn = table,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .is_direct_reference = false,
                                            .node_type = "SUBQUERY"}));
}

}  // namespace ostrel::lineage::resolver
