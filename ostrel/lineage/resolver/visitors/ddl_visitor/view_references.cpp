// Tables of a scope that the catalogue knows as views: each definition is parsed and resolved,
// and its output columns become the columns of a source registered under the view's name.
// Definitions are parsed, never run.
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

void DdlVisitor::expand_view_references(Scope& scope) {
  const metadata::MetadataProvider* provider = scope.metadata();
  if (provider == nullptr) return;
  // Names first: resolving a view files new sources in this scope.
  std::vector<std::string> view_fqns;
  for (const TableSource* source : scope.physical_views()) {
    view_fqns.push_back(source->fqn.empty() ? source->name : source->fqn);
  }
  for (const std::string& view_fqn : view_fqns) {
    if (resolving_views.contains(view_fqn)) continue;
    auto [database, schema, table] = parse_fqn(view_fqn);
    std::string definition = provider->get_view_definition(table, schema, database).value_or("");
    if (definition.empty()) continue;

    resolving_views.insert(view_fqn);
    struct Leave {
      std::set<std::string>& resolving;
      const std::string& fqn;
      ~Leave() { resolving.erase(fqn); }
    };
    std::vector<LineageNode*> view_columns;
    {
      Leave leave{resolving_views, view_fqn};
      view_columns = resolve_view_ddl(view_fqn, definition, scope);
    }
    if (view_columns.empty()) continue;
    ColumnMap columns;
    for (LineageNode* node : view_columns) columns.insert_or_assign(text::lower(node->name), node);
    scope.register_table(TableSource::create({.name = view_fqn,
                                              .columns = columns,
                                              .fqn = view_fqn,
                                              .is_physical = false,
                                              .is_subquery = true,
                                              .node_type = "VIEW"}));
  }
}

std::vector<LineageNode*> DdlVisitor::resolve_view_ddl(const std::string&,
                                                       const std::string& view_ddl, Scope& scope) {
  sqlkit::ParseResult parsed;
  try {
    parsed = strategy().parse_expression(view_ddl);
  } catch (const std::exception&) {
    return {};
  }
  // The definition's tree stays until the run ends, like every tree a visitor has seen.
  context().parsed_arenas.push_back(parsed.arena);
  if (parsed.statements.empty() || parsed.statements[0] == nullptr) return {};
  const sqlkit::Expr& statement = *parsed.statements[0];
  const sqlkit::Expr* query = &statement;
  if (statement.is(exp::Create)) {
    query = statement.expression();
    if (query == nullptr) return {};
  } else if (!statement.is(exp::Select)) {
    return {};
  }

  // The view's columns are the result columns this resolution wrote, not those of earlier
  // queries of the run.
  GraphBuilder::EntryRecorder written(graph());
  std::unique_ptr<Scope> child = scope.push();
  std::unique_ptr<SelectVisitor> select = make_select_visitor();
  if (query->is(exp::Select)) {
    select->visit_select(*query, *child);
  } else if (query->is({exp::Union, exp::Except, exp::Intersect})) {
    select->visit_union(*query, *child);
  } else {
    return {};
  }
  std::vector<LineageNode*> columns;
  for (LineageNode* node : written.nodes()) {
    if (node->type == NodeType::COLUMN && node->table == "__result__" &&
        std::find(columns.begin(), columns.end(), node) == columns.end()) {
      columns.push_back(node);
    }
  }
  return columns;
}

std::vector<const sqlkit::Expr*> DdlVisitor::select_branches(const sqlkit::Expr& union_expr) {
  std::vector<const sqlkit::Expr*> branches;
  if (!union_expr.is({exp::Union, exp::Except, exp::Intersect})) return branches;
  for (const sqlkit::Expr* branch : {union_expr.this_(), union_expr.expression()}) {
    if (branch == nullptr) continue;
    if (branch->is(exp::Select)) {
      branches.push_back(branch);
    } else if (branch->is({exp::Union, exp::Except, exp::Intersect})) {
      for (const sqlkit::Expr* nested : select_branches(*branch)) branches.push_back(nested);
    }
  }
  return branches;
}

}  // namespace ostrel::lineage::resolver
