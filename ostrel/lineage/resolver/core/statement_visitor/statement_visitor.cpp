// Wiring of a visitor into a run.
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

#include "ostrel/lineage/resolver/core/run_context.hpp"

#include "ostrel/util/errors.hpp"
#include "sqlkit/tree/stack_room.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Levels this shallow fit any stack: only deeper ones look at it.
constexpr int kUncheckedDepth = 16;

}  // namespace

// Members initialize in the header's declaration order: the owned resolver comes before the bridge
// that takes a reference to it, and both before the raw pointers taken from them. Moving those
// fields would read pointers not yet set.
StatementVisitor::StatementVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                                   ResolutionContext& context)
    : prepared_stmts(std::map<std::string, std::string>{}),
      strategy_(&strategy),
      graph_(&graph),
      context_(&context),
      owned_resolver_(std::make_unique<ExpressionResolver>(strategy, graph, context)),
      owned_bridge_(std::make_unique<BridgeBuilder>(*owned_resolver_, graph)),
      resolver_(owned_resolver_.get()),
      bridge_(owned_bridge_.get()) {
  resolver_->set_visitor(this);
}

// Both owned pointers stay null here, so the maker must outlive the sub-visitor. The shared
// resolver is not told of the new visitor and keeps the one it had.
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

// The lookup uses the folded key, but a miss returns the caller's own spelling, not the folded
// one.
std::string StatementVisitor::indexed_table_fqn(std::string table_fqn) const {
  if (!table_index || table_index->empty()) return table_fqn;
  auto mapped = table_index->find(folded_table_key(table_fqn, context()));
  return mapped == table_index->end() ? table_fqn : mapped->second;
}

StatementDepthGuard::StatementDepthGuard(ResolutionContext& context) : context_(context) {
  // The test runs before the increment: 512 guards may be live and the 513th throws. A throwing
  // constructor never runs its destructor, so the count stays balanced.
  if (context_.statement_depth >= kMaxStatementDepth) {
    throw InternalError("queries nested more than " + std::to_string(kMaxStatementDepth) +
                        " levels deep");
  }
  if (context_.statement_depth > kUncheckedDepth && sqlkit::stack_nearly_full()) {
    throw InternalError("queries nested too deep for the stack");
  }
  ++context_.statement_depth;
}

StatementDepthGuard::~StatementDepthGuard() { --context_.statement_depth; }

}  // namespace ostrel::lineage::resolver
