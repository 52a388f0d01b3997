// The body of a trigger whose CREATE carries it (T-SQL, MySQL): its statements resolve as a
// routine's, the trigger's NEW and OLD rows through the trigger context.
#include "ostrel/lineage/resolver/core/routine_scope.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/plsql_body_visitor/plsql_body_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

void ProcedureVisitor::resolve_trigger_body(const sqlkit::Expr& stmt, Scope& outer) {
  const sqlkit::Expr* body = stmt.expression();
  if (body == nullptr || !context().trigger_context) return;
  const std::string& trigger = context().trigger_context->trigger_name;
  const RoutineHeader header{.kind = "TRIGGER",
                             .proc_name = trigger,
                             .proc_fqn = trigger,
                             .node_type = NodeType::TRIGGER,
                             .language = "",
                             .params = {}};
  context().current_subprogram = trigger;
  // What the body declares is the trigger's.
  std::unique_ptr<Scope> trigger_scope = outer.push();
  Scope& scope = *trigger_scope;
  RoutineScope names(trigger, strategy().routine_language(), scope);
  ReadingRoutine reading(context().routine, names);
  const std::size_t edges_before = graph().graph().edges.size();
  if (body->is(sqlkit::exp::Block)) {
    resolve_block(*body, scope, header);
  } else if (body->cls()->name() == "_DdlStatement") {
    // A compound BEGIN ... END the grammar keeps as text is read as procedural text.
    if (_plsql_body_visitor != nullptr) {
      _plsql_body_visitor->visit_plsql_body(body->text(sqlkit::key::this_), trigger, scope);
    }
  } else {
    std::unique_ptr<Scope> child = scope.push();
    resolve_block_statement(*body, *child, header);
  }
  auto& edges = graph().graph().edges;
  for (std::size_t i = edges_before; i < edges.size(); ++i) {
    if (!edges[i].metadata.contains("execution")) edges[i].metadata["execution"] = "on_trigger";
  }
}

}  // namespace ostrel::lineage::resolver
