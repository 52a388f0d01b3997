// The condition of an IF or WHILE block that the grammar parsed: one guard column per routine
// and condition text, fed by FILTER edges from what the condition reads.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

using namespace procedure_detail;

namespace {

// The columns of the trigger's table a guard tests for a write: UPDATE(col) names one,
// COLUMNS_UPDATED() stands for the whole row.
std::vector<std::string> tested_trigger_columns(const sqlkit::Expr& guard) {
  std::vector<std::string> columns;
  for (const sqlkit::Expr* call : guard.find_all(sqlkit::exp::Anonymous)) {
    const std::string name = text::upper(call->name());
    if (name == "COLUMNS_UPDATED") columns.emplace_back("*");
    if (name != "UPDATE") continue;
    for (const sqlkit::Expr* argument : call->expressions()) {
      if (argument != nullptr && argument->is(sqlkit::exp::Column)) {
        columns.emplace_back(argument->name());
      }
    }
  }
  return columns;
}

}  // namespace

void ProcedureVisitor::resolve_block_guard(const sqlkit::Expr* condition, Scope& scope,
                                           const RoutineHeader& header) {
  if (condition == nullptr) return;
  const std::string guard_text = resolver().expr_sql_text(*condition);
  if (guard_text.empty()) return;
  if (!guards_.emplace(text::lower(header.proc_fqn), text::lower(guard_text)).second) return;
  std::vector<ResolvedNode> sources = resolver().resolve(condition, scope);
  // Constants guard nothing: only what the condition reads.
  std::erase_if(sources, [](const ResolvedNode& source) {
    return source.node == nullptr || source.node->type == NodeType::LITERAL;
  });
  // A trigger's test of what the statement wrote reads the trigger table's columns.
  if (context().trigger_context && !context().trigger_context->source_table.empty()) {
    const std::string& table = context().trigger_context->source_table;
    for (const std::string& tested : tested_trigger_columns(*condition)) {
      sources.push_back({.node = tested == "*" ? &graph().get_or_create_star_node(table, table)
                                               : &graph().add_node({.type = NodeType::COLUMN,
                                                                    .name = tested,
                                                                    .fqn = table + "." + tested,
                                                                    .table = table,
                                                                    .parent_id = table})});
    }
  }
  if (sources.empty()) return;
  const std::string guard_name = "_cond_" + next_suffix();
  LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                          .name = "*",
                                          .fqn = guard_name + ".*",
                                          .table = guard_name,
                                          .parent_id = guard_name,
                                          .metadata = Json{{"condition", guard_text}}});
  std::set<std::string> linked;
  for (const ResolvedNode& source : sources) {
    if (!linked.insert(source.node->id).second) continue;
    bridge().add_edge({.source_id = source.node->id,
                       .target_id = column.id,
                       .type = EdgeType::FILTER,
                       .metadata = Json{{"condition", guard_text}}});
  }
}

}  // namespace ostrel::lineage::resolver
