// DELETE into lineage: no column takes values, so what the WHERE clause reads feeds the target's
// "*" node through FILTER edges. The statement's tables live in a scope of its own: a later
// statement of a routine body does not read them.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/ordered_map.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Stands for the target when the statement yields no table at all, so the filter edges still have
// a "*" node to end in.
constexpr std::string_view kNoTarget = "__delete_target__";

// The tables a DELETE names, each followed by the tables joined to it, and every name (alias or
// lower-cased fqn) that reaches one of them.
struct DeleteTables {
  // Holds USING tables first and the deleted table last. A table named twice is here twice and is
  // filtered out on registration.
  std::vector<const sqlkit::Expr*> collected{};
  // Keys are lower-cased, while the fqn keeps its case. Several keys may lead to one fqn.
  OrderedMap<std::string> alias_to_fqn{};
};

}  // namespace

// The order of steps matters: WITH is resolved first so that CTE names are known when tables are
// registered, tables and aliases come before the WHERE clause that reads them, and the result
// table is set before the filters and RETURNING are resolved.
void DmlVisitor::visit_delete(const sqlkit::Expr& stmt, Scope& caller_scope) {
  std::unique_ptr<Scope> statement_scope = caller_scope.push();
  Scope& scope = *statement_scope;
  resolve_dml_with(stmt, scope);

  DeleteTables tables;
  // The lambda receives itself as an argument because it has no name to recurse by; recursion
  // picks up joins nested in joined tables. For USING producers p it adds the keys p and
  // producers, both leading to producers.
  auto collect = [&](auto& self, const sqlkit::Expr& tbl) -> void {
    std::string fqn = table_node_fqn(tbl);
    tables.collected.push_back(&tbl);
    if (!tbl.alias().empty()) tables.alias_to_fqn.insert_or_assign(text::lower(tbl.alias()), fqn);
    tables.alias_to_fqn.insert_or_assign(text::lower(fqn), fqn);
    for (const sqlkit::Expr* join : tbl.find_arg(key::joins).list()) {
      if (join != nullptr && join->is(exp::Join) && join->this_() != nullptr &&
          join->this_()->is(exp::Table)) {
        self(self, *join->this_());
      }
    }
  };

  // Listed tables add only their aliases here. They are not collected, so such an alias becomes a
  // source only if its table also appears in FROM, USING or a join.
  for (const sqlkit::Expr* listed : stmt.find_arg(key::tables).list()) {
    if (listed != nullptr && listed->is(exp::Table) && !listed->alias().empty()) {
      tables.alias_to_fqn.insert_or_assign(text::lower(listed->alias()), table_node_fqn(*listed));
    }
  }
  const sqlkit::Expr* deleted_from = stmt.this_();
  sqlkit::Arg using_arg = stmt.find_arg(key::using_);
  // T-SQL's DELETE s.t (no FROM) names its table where MySQL lists the tables to delete from.
  if (deleted_from == nullptr && !using_arg.truthy() &&
      !stmt.find_arg(key::tables).list().empty()) {
    deleted_from = stmt.find_arg(key::tables).list().front();
  }
  // False also when the deleted item is missing or is not a plain table; the target is then taken
  // from the collected tables.
  bool target_is_table = deleted_from != nullptr && deleted_from->is(exp::Table);
  if (using_arg.truthy()) {
    std::vector<const sqlkit::Expr*> using_list;
    if (using_arg.is_list()) {
      using_list.assign(using_arg.list().begin(), using_arg.list().end());
    } else if (using_arg.node() != nullptr) {
      using_list.push_back(using_arg.node());
    }
    for (const sqlkit::Expr* tbl : using_list) {
      if (tbl == nullptr) continue;
      if (tbl->is(exp::Table)) {
        collect(collect, *tbl);
      } else if (tbl->is(exp::Subquery)) {
        register_subquery_source(*tbl, scope);
      }
    }
  }
  // Collected after USING, so if both use the same alias, the deleted table's entry replaces the
  // earlier one.
  if (target_is_table) collect(collect, *deleted_from);

  std::set<std::string> seen;
  for (const sqlkit::Expr* tbl : tables.collected) {
    std::string fqn = table_node_fqn(*tbl);
    // A self-join such as DELETE FROM t USING t x collects t twice but registers it once; x is
    // still found through the alias map below.
    if (!seen.insert(fqn).second) continue;
    std::string name = last_name(fqn);
    // A CTE or derived table of that name hides the physical table.
    if (const TableSource* known = scope.get_table(name);
        known != nullptr && (known->is_cte || known->is_subquery)) {
      continue;
    }
    scope.register_table(dml_detail::physical_source(name, fqn));
    std::string lowered = text::lower(fqn);
    // The key equal to the lower-cased fqn is no alias and is skipped. With producers p, the
    // source producers was registered just above and p is added here over the same fqn.
    for (const auto& [alias, alias_fqn] : tables.alias_to_fqn) {
      if (alias_fqn == fqn && alias != lowered) {
        scope.register_table(dml_detail::physical_source(alias, fqn));
      }
    }
  }

  std::set<std::string> cte_names;
  if (const sqlkit::Expr* with = stmt.find_arg(key::with_).node()) {
    for (const sqlkit::Expr* cte : with->expressions()) {
      if (cte != nullptr) cte_names.insert(text::lower(cte->alias_or_name()));
    }
  }
  // Aliases of a CTE were passed over above together with its name. In WITH x AS (...) DELETE FROM
  // t USING x y, the key y leads to x, so y becomes a source with the columns of x; x itself needs
  // no second entry.
  for (const auto& [alias, alias_fqn] : tables.alias_to_fqn) {
    std::string referenced = text::lower(alias_fqn);
    if (!cte_names.contains(referenced) || alias == referenced) continue;
    if (const TableSource* cte = scope.get_table(alias_fqn)) {
      scope.register_table(TableSource::create({.name = alias,
                                                .columns = cte->columns,
                                                .fqn = alias_fqn,
                                                .is_physical = false,
                                                .is_cte = true,
                                                .node_type = "CTE"}));
    }
  }

  // Without a usable deleted table, the first collected one, which then comes from USING, is the
  // target.
  std::string target_fqn = target_is_table             ? table_node_fqn(*deleted_from)
                           : !tables.collected.empty() ? table_node_fqn(*tables.collected.front())
                                                       : std::string(kNoTarget);
  // Set on the statement's own scope, so the caller's result table stays as it was.
  scope.set_result_table(target_fqn);

  const sqlkit::Expr* where = stmt.find_arg(key::where).node();
  if (where == nullptr) {
    // Nothing is filtered, but the node still records the table as a target.
    graph().get_or_create_star_node(target_fqn, target_fqn);
  } else if (!connect_cursor_filter(*where, target_fqn)) {
    // Reached only when connect_cursor_filter did not take the clause, so a condition is not
    // connected twice.
    LineageNode& star = graph().get_or_create_star_node(target_fqn, target_fqn);
    connect_where_filters(*where, star, scope);
  }

  resolve_returning_versions(stmt.find_arg(key::returning).node(), target_fqn, scope,
                             {.bind_into = false});
}

}  // namespace ostrel::lineage::resolver
