// Routes of the composite visitor to its five visitors.
#include "ostrel/lineage/resolver/visitors/composite_visitor.hpp"

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/strategy/script_strategy.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

// The five visitors are built on the same strategy, graph and context as the composite, so nodes,
// warnings and session state set through one are there for the others. The procedure visitor also
// gets a raw pointer to the body visitor, which must therefore exist first; the order of the
// members in the class sees to that, not the order of this list.
CompositeVisitor::CompositeVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                                   ResolutionContext& context)
    : DelegatingVisitor(strategy, graph, context),
      select_visitor_(std::make_unique<SelectVisitor>(strategy, graph, context)),
      dml_visitor_(std::make_unique<DmlVisitor>(strategy, graph, context)),
      ddl_visitor_(std::make_unique<DdlVisitor>(strategy, graph, context)),
      plsql_body_visitor_(std::make_unique<PlsqlBodyVisitor>(strategy, graph, context)),
      procedure_visitor_(
          std::make_unique<ProcedureVisitor>(strategy, graph, context, plsql_body_visitor_.get())) {
  // Lets anonymous calls and blocks met on the composite reach the procedure visitor. The pointer
  // does not own it: it stays good because the composite owns the target. A visitor that lacks
  // this pointer throws on an Anonymous expression.
  anonymous_block_visitor = procedure_visitor_.get();
}

// A lone word such as `foo` parses to a bare Column, which is no statement, so it is turned into a
// warning here before the base class dispatches. A null statement is not handled here but passed
// on to the base class.
void CompositeVisitor::visit(const sqlkit::Expr* stmt, Scope& scope) {
  if (stmt != nullptr && stmt->is(exp::Column)) {
    // Only the first 120 characters of the regenerated SQL go into the message, which keeps a long
    // expression from filling the warning.
    graph().add_warning("Unrecognized statement: " + text::slice(stmt->sql(), 0, 120),
                        WarningSeverity::WARNING, "UNSUPPORTED_SYNTAX");
    return;
  }
  StatementVisitor::visit(stmt, scope);
}

// Replaces the whole JSON object, so anything else kept in statement_meta is dropped. Of the
// routes below, those for select, insert, update, delete and merge call it; the others leave the
// value as they find it.
void CompositeVisitor::set_statement_type(std::string_view statement_type) {
  graph().statement_meta = Json{{"statement_type", std::string(statement_type)}};
}

void CompositeVisitor::visit_select(const sqlkit::Expr& stmt, Scope& scope) {
  // Must come before the delegate runs, because the edges made for the select carry this type in
  // their metadata.
  set_statement_type("SELECT");
  select_visitor_->visit_select(stmt, scope);
}
void CompositeVisitor::visit_union(const sqlkit::Expr& stmt, Scope& scope) {
  select_visitor_->visit_union(stmt, scope);
}
void CompositeVisitor::visit_values(const sqlkit::Expr& stmt, Scope& scope) {
  select_visitor_->visit_values(stmt, scope);
}
void CompositeVisitor::visit_insert(const sqlkit::Expr& stmt, Scope& scope) {
  set_statement_type("INSERT");
  dml_visitor_->visit_insert(stmt, scope);
}
void CompositeVisitor::visit_update(const sqlkit::Expr& stmt, Scope& scope) {
  set_statement_type("UPDATE");
  dml_visitor_->visit_update(stmt, scope);
}
void CompositeVisitor::visit_delete(const sqlkit::Expr& stmt, Scope& scope) {
  set_statement_type("DELETE");
  dml_visitor_->visit_delete(stmt, scope);
}
void CompositeVisitor::visit_merge(const sqlkit::Expr& stmt, Scope& scope) {
  set_statement_type("MERGE");
  dml_visitor_->visit_merge(stmt, scope);
}

// Routes by the object kind in upper case, so `create Procedure` and `CREATE PROCEDURE` take the
// same way. Kinds outside the routine list, an empty one included, go to the DDL visitor.
void CompositeVisitor::visit_create(const sqlkit::Expr& stmt, Scope& scope) {
  std::string kind = text::upper(stmt.text(sqlkit::key::kind));
  bool routine = kind == "FUNCTION" || kind == "PROCEDURE" || kind == "PACKAGE" ||
                 kind == "PACKAGE BODY" || kind == "EVENT";
  if (routine) {
    procedure_visitor_->visit_create(stmt, scope);
  } else {
    ddl_visitor_->visit_create(stmt, scope);
  }
  // A trigger is served by both visitors: the DDL visitor handles the CREATE first, then the
  // procedure visitor resolves the body.
  if (kind == "TRIGGER") procedure_visitor_->resolve_trigger_body(stmt, scope);
  // The name is recorded only after the routine itself was resolved, for the statements that
  // follow. Packages are left out, so they keep whatever name was set before.
  if (kind == "FUNCTION" || kind == "PROCEDURE" || kind == "TRIGGER" || kind == "EVENT") {
    const sqlkit::Expr* target = stmt.this_();
    // A DO block is no routine the statements after it belong to.
    if (target != nullptr && name_or_sql(*target) != "__do_block__") {
      context().current_subprogram = name_or_sql(*target);
    }
  }
}

void CompositeVisitor::visit_drop(const sqlkit::Expr& stmt, Scope& scope) {
  ddl_visitor_->visit_drop(stmt, scope);
}
void CompositeVisitor::visit_alter(const sqlkit::Expr& stmt, Scope& scope) {
  ddl_visitor_->visit_alter(stmt, scope);
}
void CompositeVisitor::visit_call(const sqlkit::Expr& stmt, Scope& scope) {
  procedure_visitor_->visit_call(stmt, scope);
}
void CompositeVisitor::visit_command(const sqlkit::Expr& stmt, Scope& scope) {
  ddl_visitor_->visit_command(stmt, scope);
}
void CompositeVisitor::visit_comment(const sqlkit::Expr& stmt, Scope& scope) {
  ddl_visitor_->visit_comment(stmt, scope);
}
// `(query) INTO @x`: the select visitor feeds the variables from the query just resolved.
void CompositeVisitor::resolve_subquery_into(const sqlkit::Expr& into, Scope& scope) {
  select_visitor_->resolve_into_variables(into, scope);
}
// Both handlers see the same SET: first the inherited one, run on the composite itself, then the
// DDL visitor's.
void CompositeVisitor::visit_set(const sqlkit::Expr& stmt, Scope& scope) {
  StatementVisitor::visit_set(stmt, scope);
  ddl_visitor_->visit_set(stmt, scope);
}
void CompositeVisitor::visit_multitable_inserts(const sqlkit::Expr& stmt, Scope& scope) {
  dml_visitor_->visit_multitable_inserts(stmt, scope);
}
void CompositeVisitor::visit_copy(const sqlkit::Expr& stmt, Scope& scope) {
  ddl_visitor_->visit_copy(stmt, scope);
}
// From here to visit_condition the procedural statements share one target, the procedure visitor,
// which reaches the body visitor through the pointer given at construction.
void CompositeVisitor::visit_property_eq(const sqlkit::Expr& stmt, Scope& scope) {
  procedure_visitor_->visit_property_eq(stmt, scope);
}
void CompositeVisitor::visit_for_in(const sqlkit::Expr& stmt, Scope& scope) {
  procedure_visitor_->visit_for_in(stmt, scope);
}
void CompositeVisitor::visit_declare(const sqlkit::Expr& stmt, Scope& scope) {
  procedure_visitor_->visit_declare(stmt, scope);
}
void CompositeVisitor::visit_return_stmt(const sqlkit::Expr& stmt, Scope& scope) {
  procedure_visitor_->visit_return_stmt(stmt, scope);
}
void CompositeVisitor::visit_cursor_def(const sqlkit::Expr& stmt, Scope& scope) {
  procedure_visitor_->visit_cursor_def(stmt, scope);
}
void CompositeVisitor::visit_cursor_fetch(const sqlkit::Expr& stmt, Scope& scope) {
  procedure_visitor_->visit_cursor_fetch(stmt, scope);
}
void CompositeVisitor::visit_condition(const sqlkit::Expr& stmt, Scope& scope) {
  procedure_visitor_->visit_condition(stmt, scope);
}

StatementVisitorFactory::Created StatementVisitorFactory::create(std::string_view dialect,
                                                                 GraphBuilder& graph,
                                                                 ResolutionContext& context) {
  StrategyPtr strategy = strategy_for_dialect(dialect);
  // The strategy is dereferenced here, so it must be non-null, and the composite has to be built
  // before the pointer is moved away. The move hands on the pointer and not the object, so the
  // reference taken here stays valid.
  auto visitor = std::make_unique<CompositeVisitor>(*strategy, graph, context);
  return {std::move(strategy), std::move(visitor)};
}

}  // namespace ostrel::lineage::resolver
