// RETURNING of an INSERT: each item a column of the statement's RETURNING table, and
// RETURNING ... INTO targets fed from the columns of this clause (variables, or the table of an
// OUTPUT ... INTO).
#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

constexpr std::size_t kMaxExpressionName = 50;  // code points

std::string output_name(const sqlkit::Expr& item, const sqlkit::Expr*& inner) {
  inner = &item;
  std::string candidate;
  if (item.is(exp::Alias)) {
    candidate = std::string(item.alias());
    if (item.this_() != nullptr) inner = item.this_();
  }
  if (!candidate.empty()) return candidate;
  if (inner->is(exp::Column)) return std::string(inner->name());
  return text::slice(inner->sql(), 0, kMaxExpressionName);
}

std::string target_name(const sqlkit::Expr& target) {
  if (const sqlkit::Expr* part = target.this_()) {
    return name_or_sql(*part);
  }
  return name_or_sql(target);
}

// The routine a parameter or variable belongs to, "" for one of no routine.
std::string routine_of(const LineageNode& node) {
  if (node.metadata.is_object()) {
    auto subprogram = node.metadata.find("subprogram");
    if (subprogram != node.metadata.end() && subprogram->is_string()) {
      return subprogram->get<std::string>();
    }
  }
  return node.type == NodeType::PARAMETER ? node.parent_id.value_or("") : "";
}

}  // namespace

LineageNode& DmlVisitor::returning_into_target(const std::string& name, const Scope& scope) {
  if (LineageNode* in_scope = scope.lookup(name)) return *in_scope;
  // Outside the scope chain only a parameter or variable of the routine being read (or of none)
  // may take the value; one of another routine merely shares the name.
  const std::string wanted = text::lower(name);
  const std::string current = text::lower(context().current_subprogram);
  for (LineageNode& node : graph().graph().nodes) {
    if (node.type != NodeType::PARAMETER && node.type != NodeType::VARIABLE) continue;
    if (graph().is_removed(node) || text::lower(node.name) != wanted) continue;
    std::string routine = routine_of(node);
    if (!routine.empty() && text::lower(routine) != current) continue;
    return node;
  }
  return graph().add_node(
      {.type = NodeType::VARIABLE, .name = name, .fqn = "__var__." + name, .table = "__var__"});
}

void DmlVisitor::resolve_returning(const sqlkit::Expr& returning, const std::string& tbl_fqn,
                                   Scope& scope) {
  const std::string table = dml_detail::add_returning_table(graph(), context().statement_tables);
  std::unique_ptr<Scope> items_scope = scope.push();
  // T-SQL's OUTPUT reads the inserted rows as `inserted`.
  items_scope->register_table(dml_detail::physical_source("inserted", tbl_fqn));
  // This clause's columns, one per item: the table also holds what earlier clauses of the
  // statement returned.
  std::vector<LineageNode*> clause_columns;
  for (const sqlkit::Expr* item : returning.expressions()) {
    if (item == nullptr) continue;
    const sqlkit::Expr* inner = nullptr;
    std::string name = output_name(*item, inner);
    if (return_star_columns(*inner, tbl_fqn, table, clause_columns)) continue;
    LineageNode& column = dml_detail::add_returning_column(graph(), table, name);
    clause_columns.push_back(&column);
    std::vector<ResolvedNode> sources = resolver().resolve(inner, *items_scope);
    if (!sources.empty()) {
      bridge().connect_expr_to_target(sources, {&column}, {.default_type = EdgeType::DIRECT});
    }
  }

  const sqlkit::Expr* into = returning.arg(key::into).node();
  if (into == nullptr || bind_returning_bulk_collect(*into, clause_columns)) return;
  if (names_table(*into)) {
    write_returned_rows(*into, clause_columns);
    return;
  }
  std::vector<const sqlkit::Expr*> targets;
  if (into->is(exp::Tuple)) {
    targets.assign(into->expressions().begin(), into->expressions().end());
  } else {
    targets.push_back(into);
  }
  // Target i takes item i of the clause.
  for (std::size_t i = 0; i < targets.size() && i < clause_columns.size(); ++i) {
    if (targets[i] == nullptr) continue;
    LineageNode& variable = returning_into_target(target_name(*targets[i]), scope);
    bridge().add_edge(
        {.source_id = clause_columns[i]->id, .target_id = variable.id, .type = EdgeType::DIRECT});
  }
}

}  // namespace ostrel::lineage::resolver
