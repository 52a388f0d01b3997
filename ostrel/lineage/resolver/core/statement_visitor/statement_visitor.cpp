// Wiring of a visitor into a run, sub-visitors and the general dispatch of routine bodies.
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

#include "ostrel/lineage/resolver/visitors/visitors.hpp"
#include "ostrel/util/errors.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

StatementVisitor::StatementVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                                   ResolutionContext& context)
    : _prepared_stmts(std::map<std::string, std::string>{}),
      strategy_(&strategy),
      graph_(&graph),
      context_(&context),
      owned_resolver_(std::make_unique<ExpressionResolver>(strategy, graph, context)),
      owned_bridge_(std::make_unique<BridgeBuilder>(*owned_resolver_, graph)),
      resolver_(owned_resolver_.get()),
      bridge_(owned_bridge_.get()) {
  resolver_->set_visitor(this);
  // Queries nested in expressions get a full visitor of their own.
  resolver_->set_nested_query_visitor_factory([&strategy, &graph, &context] {
    return std::make_unique<SelectVisitor>(strategy, graph, context);
  });
}

StatementVisitor::StatementVisitor(SubVisitorOf of)
    : strategy_(of.maker.strategy_),
      graph_(of.maker.graph_),
      context_(of.maker.context_),
      resolver_(of.maker.resolver_),
      bridge_(of.maker.bridge_) {}

StatementVisitor::~StatementVisitor() = default;

void StatementVisitor::visit_all(const std::vector<const sqlkit::Expr*>& statements, Scope& scope) {
  for (const sqlkit::Expr* statement : statements) visit(statement, scope);
}

std::string StatementVisitor::_indexed_table_fqn(std::string table_fqn) const {
  if (!_table_index || _table_index->empty() || table_fqn.find('.') != std::string::npos) {
    return table_fqn;
  }
  auto mapped = _table_index->find(_table_key(table_fqn, context()));
  return mapped == _table_index->end() ? table_fqn : mapped->second;
}

std::unique_ptr<SelectVisitor> StatementVisitor::_make_select_visitor() const {
  std::unique_ptr<SelectVisitor> visitor(new SelectVisitor(SubVisitorOf{*this}));
  static const auto no_tables = std::make_shared<const TableIndex>();
  static const auto no_hints = std::make_shared<const ColumnHints>();
  visitor->_table_index = _table_index ? _table_index : no_tables;
  visitor->_column_hints = _column_hints ? _column_hints : no_hints;
  return visitor;
}

std::unique_ptr<DmlVisitor> StatementVisitor::_make_dml_visitor() const {
  return std::unique_ptr<DmlVisitor>(new DmlVisitor(SubVisitorOf{*this}));
}

std::unique_ptr<DdlVisitor> StatementVisitor::_make_ddl_visitor() const {
  return std::unique_ptr<DdlVisitor>(new DdlVisitor(SubVisitorOf{*this}));
}

void StatementVisitor::_visit_general(const sqlkit::Expr* stmt, Scope& scope) {
  if (stmt == nullptr) return;
  if (stmt->is(exp::Select)) {
    _make_select_visitor()->visit_select(*stmt, scope);
  } else if (stmt->is({exp::Union, exp::Except, exp::Intersect})) {
    _make_select_visitor()->visit_union(*stmt, scope);
  } else if (stmt->is(
                 {exp::Insert, exp::Update, exp::Delete, exp::Merge, exp::MultitableInserts})) {
    _make_dml_visitor()->visit(stmt, scope);
  } else if (stmt->is({exp::Create, exp::Drop, exp::Alter, exp::Command, exp::Comment, exp::Set,
                       exp::Copy})) {
    _make_ddl_visitor()->visit(stmt, scope);
  } else if (stmt->is(exp::Semicolon) || stmt->cls()->name() == "_DdlStatement") {
    return;
  } else {
    visit(stmt, scope);
  }
}

StatementDepthGuard::StatementDepthGuard(ResolutionContext& context) : context_(context) {
  if (context_.STATEMENT_DEPTH >= kMaxStatementDepth) {
    throw RuntimeError("queries nested more than " + std::to_string(kMaxStatementDepth) +
                       " levels deep");
  }
  ++context_.STATEMENT_DEPTH;
}

}  // namespace ostrel::lineage::resolver
