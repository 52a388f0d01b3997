// Sub-visitors of every kind, the visitor of nested queries and the general dispatch of routine
// bodies.
#include "ostrel/lineage/resolver/visitors/delegating_visitor.hpp"

#include "ostrel/lineage/resolver/visitors/visitors.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

// Only this constructor installs the factory; the protected one that takes a SubVisitorOf passes
// its argument on and adds nothing.
DelegatingVisitor::DelegatingVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                                     ResolutionContext& context)
    : StatementVisitor(strategy, graph, context) {
  // Queries nested in expressions get a full visitor of their own.
  resolver().set_nested_query_visitor_factory([&strategy, &graph, &context] {
    // The lambda captures the three run-wide references and not this visitor, so it does not
    // depend on this visitor's lifetime, only on theirs.
    return std::make_unique<SelectVisitor>(strategy, graph, context);
  });
}

std::unique_ptr<SelectVisitor> DelegatingVisitor::make_select_visitor() const {
  std::unique_ptr<SelectVisitor> visitor(new SelectVisitor(SubVisitorOf{*this}));
  // One empty index and one empty hint table, made on first use and shared by later calls. They
  // stand in for unset pointers, so a select visitor made here never starts with a null one. Both
  // are const, so sharing them between visitors cannot leak state.
  static const auto no_tables = std::make_shared<const TableIndex>();
  static const auto no_hints = std::make_shared<const ColumnHints>();
  visitor->table_index = table_index ? table_index : no_tables;
  visitor->column_hints = column_hints ? column_hints : no_hints;
  return visitor;
}

// A routine body's data changes read the script's column hints as the script's own do.
std::unique_ptr<DmlVisitor> DelegatingVisitor::make_dml_visitor() const {
  std::unique_ptr<DmlVisitor> visitor(new DmlVisitor(SubVisitorOf{*this}));
  // Both pointers are passed on as they are: if this visitor has none, the new one has none
  // either, unlike in make_select_visitor.
  visitor->table_index = table_index;
  visitor->column_hints = column_hints;
  return visitor;
}

std::unique_ptr<DdlVisitor> DelegatingVisitor::make_ddl_visitor() const {
  return std::unique_ptr<DdlVisitor>(new DdlVisitor(SubVisitorOf{*this}));
}

// The first matching kind decides, and each query, data change or definition gets a new visitor.
// All of them work in the caller's scope, so what a visitor registers directly there is still
// present for the next statement.
void DelegatingVisitor::visit_general(const sqlkit::Expr* stmt, Scope& scope) {
  if (stmt == nullptr) return;
  if (stmt->is(exp::Select)) {
    make_select_visitor()->visit_select(*stmt, scope);
  } else if (stmt->is({exp::Union, exp::Except, exp::Intersect})) {
    make_select_visitor()->visit_union(*stmt, scope);
  } else if (stmt->is(
                 {exp::Insert, exp::Update, exp::Delete, exp::Merge, exp::MultitableInserts})) {
    make_dml_visitor()->visit(stmt, scope);
  } else if (stmt->is({exp::Create, exp::Drop, exp::Alter, exp::Command, exp::Comment, exp::Set,
                       exp::Copy})) {
    make_ddl_visitor()->visit(stmt, scope);
  } else if (stmt->is(exp::Semicolon) || stmt->cls()->name() == "_DdlStatement") {
    // These carry no lineage. The _DdlStatement class is recognised by its name, so a renamed
    // class would fall through to the branch below.
    return;
  } else {
    // Other kinds stay with this visitor's own dispatch and no new visitor is made.
    visit(stmt, scope);
  }
}

}  // namespace ostrel::lineage::resolver
