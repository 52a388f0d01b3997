// A derived table in FROM: its query resolved into a table of its own name (or a generated
// one), registered as a subquery source of the outer scope.
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/own_table_name.hpp"
#include "ostrel/lineage/resolver/core/tree_overlay.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void SelectVisitor::register_subquery_source(const sqlkit::Expr& subq, Scope& scope) {
  // The sweeps meet a derived table more than once; the first registration stands.
  if (!registered_subqueries_.insert(&subq).second) return;
  bool wrapped = subq.is(exp::Subquery);
  // FROM ((SELECT ...) q): the parentheses around the derived table add no source of their own.
  if (const sqlkit::Expr* aliased = subq.this_();
      wrapped && subq.alias().empty() && aliased != nullptr && aliased->is(exp::Subquery) &&
      !aliased->alias().empty()) {
    return register_subquery_source(*aliased, scope);
  }
  const sqlkit::Expr* inner = wrapped ? query_in_parens(subq.this_()) : &subq;
  std::string source_name(source_alias(context(), subq));
  if (source_name.empty()) {
    source_name = "__subq_" + resolver().next_suffix(6) + "__";
    // Later readers (joins, star expansion) and the run's SQL see the generated name.
    if (wrapped) context().tree_overlay.set_text(subq, key::alias, source_name);
  }
  if (inner == nullptr ||
      !inner->is({exp::Select, exp::Union, exp::Except, exp::Intersect, exp::Table})) {
    return;
  }
  std::string result_table = context().statement_tables.claim(
      inner->is(exp::Table) ? source_name : own_table_name(*inner, source_name, "__subq_"));
  ColumnMap columns = inner->is(exp::Table) ? resolve_table_list(*inner, scope, result_table)
                                            : resolve_nested_query(*inner, scope, result_table);

  // A generated name is a bare text: it lists no columns.
  const sqlkit::Expr* alias = wrapped && context().tree_overlay.find(subq, key::alias) == nullptr
                                  ? subq.arg(key::alias).node()
                                  : nullptr;
  std::vector<std::string> alias_columns;
  if (alias != nullptr && alias->is(exp::TableAlias)) {
    for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
      if (column != nullptr) {
        alias_columns.push_back(column->name().empty() ? column->sql()
                                                       : std::string(column->name()));
      }
    }
  }
  // Beside a star, no position of the list can be told.
  bool has_star = false;
  for (const auto& [column_key, node] : columns) has_star = has_star || is_star_name(node->name);
  if (!alias_columns.empty() && alias_columns.size() == columns.size() && !has_star) {
    std::vector<GraphBuilder::ColumnRename> renames;
    std::size_t i = 0;
    for (const auto& [old_key, node] : columns) renames.push_back({node, alias_columns[i++]});
    std::vector<LineageNode*> moved = graph().rename_columns(result_table, renames);
    ColumnMap renamed;
    for (std::size_t j = 0; j < moved.size(); ++j) {
      moved[j]->confidence = 1.0;
      renamed.insert_or_assign(text::lower(alias_columns[j]), moved[j]);
    }
    columns = std::move(renamed);
  }
  graph().add_node({.type = NodeType::SUBQUERY,
                    .name = result_table,
                    .fqn = result_table,
                    .table = result_table});
  scope.register_table(TableSource::create({.name = source_name,
                                            .columns = columns,
                                            .fqn = result_table,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
  // The derived table stands without them: their failure costs only the inner names.
  try {
    do_register_internal_aliases(*inner, source_name, columns, scope);
  } catch (const std::exception&) {
  }
}

ColumnMap SelectVisitor::resolve_table_list(const sqlkit::Expr& tbl, Scope& scope,
                                            const std::string& result_table) {
  // `(a JOIN b ON ...)` reads as SELECT * FROM a JOIN b ON ...; the query is built over a copy,
  // so the written tree keeps its shape.
  sqlkit::Arena& arena = tbl.arena();
  sqlkit::Expr* first = tbl.copy();
  std::vector<sqlkit::Expr*> joins(first->arg(key::joins).list().begin(),
                                   first->arg(key::joins).list().end());
  first->set(key::joins, nullptr);
  std::vector<sqlkit::Expr*> star{arena.make(exp::Star)};
  sqlkit::Expr* from = arena.make(exp::From, {{key::this_, first}});
  sqlkit::Expr* query = arena.make(exp::Select, {{key::expressions, star}, {key::from_, from}});
  if (!joins.empty()) query->set(key::joins, joins);
  return resolve_nested_query(*query, scope, result_table);
}

void SelectVisitor::do_register_internal_aliases(const sqlkit::Expr& inner,
                                                 const std::string& alias_name,
                                                 const ColumnMap& columns, Scope& scope) {
  const sqlkit::Expr* query =
      inner.is(exp::Subquery) && inner.this_() != nullptr ? inner.this_() : &inner;
  OrderedMap<std::string> inner_aliases;
  for (const sqlkit::Expr* table : query->find_all(exp::Table)) {
    std::string name = text::lower(table->alias_or_name());
    if (!name.empty()) inner_aliases.insert_or_assign(name, reference_fqn(*table));
  }
  if (inner_aliases.empty()) return;
  std::vector<std::pair<std::string, LineageNode*>> outputs;
  for (const auto& [name, node] : columns) outputs.emplace_back(name, node);
  std::size_t claimed = 0;
  const std::string own = text::lower(alias_name);
  for (const auto& [alias, fqn] : inner_aliases) {
    if (alias == own) continue;
    std::size_t count = 0;
    if (scope.metadata() != nullptr) {
      auto [database, schema, table] = parse_fqn_parts(fqn);
      if (auto known = scope.metadata()->get_columns(table, schema, database)) {
        count = known->size();
      }
    }
    ColumnMap subset;
    if (count > 0 && claimed + count <= outputs.size()) {
      for (std::size_t i = claimed; i < claimed + count; ++i) {
        subset.insert_or_assign(outputs[i].first, outputs[i].second);
      }
      claimed += count;
    } else {
      const std::string prefix = alias + ".";
      for (const auto& [name, node] : outputs) {
        if (name.starts_with(prefix)) subset.insert_or_assign(name, node);
      }
    }
    if (subset.empty()) continue;
    scope.register_table(TableSource::create({.name = alias,
                                              .columns = std::move(subset),
                                              .fqn = alias,
                                              .is_physical = false,
                                              .is_subquery = true,
                                              .is_direct_reference = false,
                                              .node_type = "SUBQUERY"}));
  }
}

}  // namespace ostrel::lineage::resolver
