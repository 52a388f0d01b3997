// A loop over rows, a declared cursor's or a query's: its record stands for the cursor's row, each
// field the cursor's column of that name, for the statements of the loop's body.
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/procedure_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

// The arguments a cursor is opened with feed its parameters, in their order.
void ProcedureVisitor::bind_cursor_arguments(const std::string& cursor,
                                             std::span<sqlkit::Expr* const> arguments,
                                             Scope& scope) {
  std::vector<LineageNode*> parameters;
  for (LineageNode* node : graph().children_of(cursor)) {
    const auto marked = node->metadata.find("cursor_param");
    if (node->type == NodeType::VARIABLE && marked != node->metadata.end()) {
      parameters.push_back(node);
    }
  }
  for (std::size_t i = 0; i < arguments.size() && i < parameters.size(); ++i) {
    if (arguments[i] == nullptr) continue;
    bridge().connect_expr_to_target(resolver().resolve(arguments[i], scope), {parameters[i]});
  }
}

void ProcedureVisitor::resolve_row_loop(const sqlkit::Expr& loop, Scope& scope,
                                        const RoutineHeader& header) {
  const sqlkit::Expr* record = loop.this_();
  const sqlkit::Expr* rows = loop.expression();
  const sqlkit::Expr* body = loop.find_arg(key::body).node();
  if (record == nullptr || rows == nullptr || body == nullptr) return;
  const sqlkit::Expr* query = rows->is(exp::Subquery) ? rows->this_() : rows;
  const CursorEntry* cursor = nullptr;
  if (query != nullptr && query->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
    cursor = &open_cursor_for("inline_" + std::to_string(query_loops_++), header.proc_fqn, *query,
                              scope);
  } else if (rows->is({exp::Column, exp::Anonymous})) {
    // The cursor's name alone reads as a call of it, of no arguments.
    const std::string name(rows->name());
    cursor = find_cursor(name, header.proc_fqn);
    bind_cursor_arguments(name, rows->expressions(), scope);
  }
  std::unique_ptr<Scope> child = scope.push();
  if (cursor != nullptr) {
    ColumnMap columns;
    for (LineageNode* column : cursor->columns) {
      columns.insert_or_assign(text::lower(column->name), column);
    }
    // Read through the record's name alone: a bare name in the body is no field of it.
    child->register_table(TableSource::create({.name = std::string(record->name()),
                                               .columns = std::move(columns),
                                               .fqn = cursor->table,
                                               .is_physical = false,
                                               .is_definition = true,
                                               .node_type = "CURSOR"}));
  }
  const BlockFlow::Entered entered = flow_.enter({.kind = FlowFrame::Kind::Loop});
  resolve_block_statement(*body, *child, header);
}

}  // namespace ostrel::lineage::resolver
