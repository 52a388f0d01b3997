// Physical sources that the catalogue knows as views: their definitions resolved into a table of
// the view's name, whose columns replace the unknown ones of the source. Definitions are parsed,
// never run.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

// Each view's definition is resolved into columns, and a table made of them is registered under
// the view's name and again under each alias. A view that yields no definition or no columns
// leaves its sources as they were.
void SelectVisitor::expand_view_references(Scope& scope) {
  const metadata::MetadataProvider* provider = scope.metadata();
  if (provider == nullptr) return;
  // Names first: resolving a view files new sources in this scope.
  std::vector<std::string> view_fqns;
  for (const TableSource* source : scope.physical_views()) {
    view_fqns.push_back(source->fqn.empty() ? source->name : source->fqn);
  }
  for (const std::string& view_fqn : view_fqns) {
    // A view whose definition is already being resolved further up is skipped; otherwise a view
    // that reads itself, directly or through another, would recurse without end.
    if (context().resolving_views.contains(view_fqn)) continue;
    auto [database, schema, table] = parse_fqn_parts(view_fqn);
    std::optional<std::string> definition = provider->get_view_definition(table, schema, database);
    if (!definition || definition->empty()) continue;

    context().resolving_views.insert(view_fqn);
    // Takes the name out of the guard on every way out of the block, an exception included, so
    // that a later reference to the view can be expanded again.
    struct Leave {
      std::set<std::string>& guard;
      const std::string& fqn;
      ~Leave() { guard.erase(fqn); }
    };
    std::vector<LineageNode*> view_columns;
    {
      Leave leave{context().resolving_views, view_fqn};
      view_columns = resolve_view_ddl(view_fqn, *definition, scope);
    }
    if (view_columns.empty()) continue;
    ColumnMap columns;
    // Keys are lower case; of two columns that differ only in case, the later one wins.
    for (LineageNode* node : view_columns) columns.insert_or_assign(text::lower(node->name), node);
    TableSource view = TableSource::create({.name = view_fqn,
                                            .columns = columns,
                                            .fqn = view_fqn,
                                            .is_physical = false,
                                            .is_cte = true,
                                            .is_direct_reference = false,
                                            .node_type = "VIEW"});
    scope.register_table(view);
    // Keys are collected before anything is registered, because register_table changes the tables
    // this loop walks. For FROM v AS x, the key x holds a source whose fqn is v.
    std::vector<std::string> alias_keys;
    for (const auto& [source_key, source] : scope.tables()) {
      if (source->fqn == view_fqn && source_key != view_fqn) alias_keys.push_back(source_key);
    }
    for (const std::string& alias_key : alias_keys) {
      // The alias differs from the view in name alone; its fqn and columns still point at the
      // view.
      TableSource alias = view;
      alias.name = alias_key;
      scope.register_table(std::move(alias));
    }
  }
}

// Returns the output columns of the first query found in the definition, or nothing when it does
// not parse or holds no query.
std::vector<LineageNode*> SelectVisitor::resolve_view_ddl(const std::string& view_fqn,
                                                          const std::string& view_ddl,
                                                          Scope& scope) {
  // While the view is resolved, the resolver's raw SQL is the view's text, not the outer
  // statement's; the destructor puts the outer state back on each return and on an exception.
  struct Restore {
    ExpressionResolver& resolver;
    ExpressionResolver::RawSqlState kept;
    ~Restore() { resolver.restore_raw_sql(std::move(kept)); }
  } restore{resolver(), resolver().swap_raw_sql(std::make_shared<const std::string>(view_ddl))};
  parser::NormalizedAST parsed;
  try {
    parsed = parser::get_default_registry()->parse(view_ddl, graph().graph().dialect);
  } catch (const std::exception&) {
    // A definition that fails to parse counts as a view without columns; the outer statement goes
    // on.
    return {};
  }
  // The view's trees stay until the run ends, like every tree a visitor has seen.
  for (auto& arena : parsed.arenas) context().parsed_arenas.push_back(arena);
  for (const sqlkit::Expr* statement : parsed.statements) {
    if (statement == nullptr) continue;
    // The catalogue may hold a full CREATE statement or the bare query; for CREATE, the query is
    // the statement's expression.
    const sqlkit::Expr* query =
        query_in_parens(statement->is(exp::Create) ? statement->expression() : statement);
    if (query == nullptr) continue;
    if (!query->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) continue;
    std::vector<LineageNode*> columns;
    for (const auto& [column_key, node] : resolve_nested_query(*query, scope, view_fqn)) {
      columns.push_back(node);
    }
    // Statements after the first query are not looked at.
    return columns;
  }
  return {};
}

}  // namespace ostrel::lineage::resolver
