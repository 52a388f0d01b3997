// The chain of kind tests that picks a statement's handler. The order matters: a node can pass
// more than one test.
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

// Tests run from top to bottom and the first match returns. Most handlers get the caller's scope
// unchanged, and the nested kinds (subquery, explain, block, branch, loop) come back through this
// method, where a null child simply returns.
void StatementVisitor::visit(const sqlkit::Expr* stmt, Scope& scope) {
  if (stmt == nullptr) return;
  const sqlkit::Expr& s = *stmt;
  // Kinds without a class constant here are told apart by the name of the node's own class.
  std::string_view named = s.cls()->name();
  // Looked up on the first call and kept for the later ones.
  static const sqlkit::NodeClass* const procedural_call = parser::dialects::procedural_nodes().Call;
  if (s.is(exp::Select)) return visit_select(s, scope);
  if (s.is({exp::Union, exp::Except, exp::Intersect})) return visit_union(s, scope);
  if (s.is(exp::Insert)) return visit_insert(s, scope);
  if (s.is(exp::MultitableInserts)) return visit_multitable_inserts(s, scope);
  if (s.is(exp::Update)) return visit_update(s, scope);
  if (s.is(exp::Delete)) return visit_delete(s, scope);
  if (s.is(exp::Merge)) return visit_merge(s, scope);
  if (s.is(exp::Create)) return visit_create(s, scope);
  if (s.is(exp::Drop)) return visit_drop(s, scope);
  if (s.is(exp::Alter)) return visit_alter(s, scope);
  if (s.is(exp::Copy)) return visit_copy(s, scope);
  // Anonymous statements belong to a separate visitor that has to be set beforehand. Its absence
  // is an internal error and not an unsupported statement, so it throws where the end of the chain
  // would warn.
  if (s.is(exp::Anonymous)) {
    if (anonymous_block_visitor == nullptr) {
      throw InternalError("no procedure visitor for the anonymous statement " +
                          std::string(s.name()));
    }
    return anonymous_block_visitor->visit_anonymous(s, scope);
  }
  if (s.is(exp::PropertyEQ)) return visit_property_eq(s, scope);
  if (s.is(exp::ForIn)) return visit_for_in(s, scope);
  if (s.is(exp::Declare)) return visit_declare(s, scope);
  if (s.is(procedural_call)) return visit_call(s, scope);
  if (s.is(exp::Command)) return visit_command(s, scope);
  if (s.is(exp::Comment)) return visit_comment(s, scope);
  if (s.is(exp::Set)) return visit_set(s, scope);
  if (s.is(exp::Values)) return visit_values(s, scope);
  if (s.is(exp::Subquery)) {
    visit(s.this_(), scope);
    // The INTO hangs on the wrapping Subquery and not on the query inside, so visiting the inner
    // query does not cover it.
    if (const sqlkit::Expr* into = s.arg(sqlkit::key::into).node()) {
      resolve_subquery_into(*into, scope);
    }
    return;
  }
  // The GaussDB grammar brings the class; without it the test is skipped.
  if (const sqlkit::NodeClass* explain = sqlkit::find_node_class("Explain");
      explain != nullptr && s.is(explain)) {
    // The explained statement is read as if it stood alone.
    return visit(s.this_(), scope);
  }
  if (named == "Prepare") return visit_prepare(s, scope);
  if (named == "Execute") return visit_execute(s, scope);
  // The text is an expression put together at run time, so it is reported and not parsed.
  if (named == "ExecuteSql") return report_unread_dynamic_sql(s);
  if (named == "DeallocatePrepare") return visit_deallocate(s, scope);
  if (named == "CursorDef") return visit_cursor_def(s, scope);
  if (named == "CursorFetch") return visit_cursor_fetch(s, scope);
  if (named == "Condition") return visit_condition(s, scope);
  // Blocks nest by recursion: one too deep for the stack is lost, not the run.
  if (s.is({exp::Block, exp::IfBlock, exp::WhileBlock}) && sqlkit::stack_nearly_full()) {
    throw InternalError("blocks nested too deep for the stack");
  }
  if (s.is(exp::Block)) {
    // The items share one scope, in order: a variable that a SET defines is visible to the
    // statements after it.
    for (const sqlkit::Expr* item : s.expressions()) {
      if (item != nullptr) visit(item, scope);
    }
    return;
  }
  // Both branches of a condition and the body of a loop may run: each is read as written.
  if (s.is(exp::IfBlock)) {
    // Neither the condition here nor that of the loop below is visited. A missing ELSE gives a
    // null node and is skipped.
    for (sqlkit::ArgKey branch : {sqlkit::key::true_, sqlkit::key::false_}) {
      if (const sqlkit::Expr* inner = s.find_arg(branch).node()) visit(inner, scope);
    }
    return;
  }
  if (s.is(exp::WhileBlock)) {
    if (const sqlkit::Expr* body = s.find_arg(sqlkit::key::body).node()) visit(body, scope);
    return;
  }
  // These kinds are accepted without adding lineage. Listing them keeps them from reaching the
  // warning at the end of the chain.
  if (s.is({exp::Semicolon, exp::Use, exp::Transaction, exp::Commit, exp::Rollback, exp::Column,
            exp::Show, exp::Describe, exp::Grant, exp::Revoke, exp::Analyze, exp::TruncateTable,
            exp::Literal, exp::Alias, exp::EndStatement})) {
    return;
  }
  if (named == "GetDiagnostics") return visit_get_diagnostics(s, scope);
  if (named == "ReturnStmt") return visit_return_stmt(s, scope);
  // Catches a node whose class is named "Call" but did not pass the procedural_call test above.
  if (named == "Call") return visit_call(s, scope);
  if (named == "_DdlStatement") {
    // EXIT and QUIT add a warning and nothing more: the visit does not stop, so statements after
    // them still give lineage. Other keywords pass silently.
    std::string keyword = text::upper(s.text(sqlkit::key::this_));
    if (keyword == "EXIT" || keyword == "QUIT") {
      graph().add_warning(keyword +
                          " encountered — subsequent statements are unreachable at runtime.");
    }
    return;
  }
  if (s.is(exp::Placeholder)) return;
  // Reached when no test matched. The run goes on, and the class name in the message shows which
  // kind needs a handler.
  graph().add_warning("Unsupported statement type: " + std::string(named), WarningSeverity::INFO);
}

}  // namespace ostrel::lineage::resolver
