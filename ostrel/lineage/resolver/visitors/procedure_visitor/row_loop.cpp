// A loop over a declared cursor's rows: its record stands for the cursor's row, each field the
// cursor's column of that name, for the statements of the loop's body.
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/procedure_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void ProcedureVisitor::resolve_row_loop(const sqlkit::Expr& loop, Scope& scope,
                                        const RoutineHeader& header) {
  const sqlkit::Expr* record = loop.this_();
  const sqlkit::Expr* rows = loop.expression();
  const sqlkit::Expr* body = loop.find_arg(key::body).node();
  // The cursor's name alone reads as a call of it, of no arguments.
  const bool cursor_named =
      rows != nullptr &&
      (rows->is(exp::Column) || (rows->is(exp::Anonymous) && rows->expressions().empty()));
  if (record == nullptr || body == nullptr || !cursor_named) return;
  std::unique_ptr<Scope> child = scope.push();
  if (const CursorEntry* cursor = find_cursor(std::string(rows->name()), header.proc_fqn)) {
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
