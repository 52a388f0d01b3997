/*
 * Parses a script and turns its statements into lineage edges that a test can compare as text. For
 * each statement, run builds a scope, has the visitor register the tables in a child scope, sets
 * the GROUP BY text there and then resolves the select list. The visitor resolves each item, adds
 * a column node for it and connects the sources to that node. Nested queries get new visitors, but
 * these write to the same graph. Nodes and edges add up over several runs of one harness.
 */
#pragma once
// A stand-in for the SELECT visitor, just enough to drive the resolver the way a select list
// does: FROM tables (with the columns a test gives them) in a scope, the GROUP BY text, one output
// column per item fed by BridgeBuilder, the `:=` queue drained per item, and nested queries
// resolved into their containers through a visitor of their own.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/bridge_builder.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/strategy/base.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver::testing {

// Known columns by table fqn.
using TableColumns = std::map<std::string, std::vector<std::string>>;

class SelectHarness;

// Handles one query level. CTEs, joins and unions do nothing in their own methods: joined tables
// are registered by resolve_from, and join conditions are not resolved.
class HarnessVisitor : public NestedQueryVisitor {
 public:
  explicit HarnessVisitor(SelectHarness& harness);
  Scope& resolve_cte(const sqlkit::Expr&, Scope& scope) override { return scope; }
  Scope& resolve_from(const sqlkit::Expr& query, Scope& scope) override;
  void resolve_joins(const sqlkit::Expr&, Scope&) override {}
  std::vector<LineageNode*> resolve_select_list(const sqlkit::Expr& query, Scope& scope) override;
  void visit_union(const sqlkit::Expr&, Scope&) override {}

  ExpressionResolver& resolver() { return *resolver_; }

 private:
  SelectHarness& harness_;
  std::unique_ptr<ExpressionResolver> resolver_;
  // Owns the scopes that resolve_from returns by reference; they last as long as the visitor, and
  // their addresses hold when the vector grows.
  std::vector<std::unique_ptr<Scope>> scopes_;
};

// Must stay at its address, since the visitor and its factory refer back to it. The strategy is
// held by reference too and has to outlive the harness.
class SelectHarness {
 public:
  explicit SelectHarness(const StrategyInterface& strategy, std::string parse_dialect = "",
                         TableColumns columns = {})
      : strategy_(strategy),
        parse_dialect_(std::move(parse_dialect)),
        columns_(std::move(columns)),
        statement_(std::make_unique<HarnessVisitor>(*this)) {}

  // Resolves every statement of the script as a SELECT into "__result__".
  void run(std::string_view sql) {
    sqlkit::ParseResult parsed = sqlkit::parse(sql, parse_dialect_);
    // The arena owns the parsed tree, so it is kept beyond this call for whatever still points
    // into the tree.
    arenas_.push_back(parsed.arena);
    for (sqlkit::Expr* statement : parsed.statements) {
      if (statement == nullptr) continue;
      auto scope = std::make_unique<Scope>(&root, metadata, "__result__");
      Scope& from_scope = statement_->resolve_from(*statement, *scope);
      // Has to come before the select list is resolved, because resolve_aggregate appends this
      // text to the text of its edges.
      if (const sqlkit::Expr* group = statement->arg(sqlkit::key::group).node()) {
        from_scope.set_group_by(group->sql());
      }
      statement_->resolve_select_list(*statement, from_scope);
      // Drops what the last item left queued, so that it cannot reach the next statement.
      statement_->resolver().clear_pending_var_connects();
      scopes_.push_back(std::move(scope));
    }
  }

  // "source -> target TYPE [text]" per edge, in graph order.
  std::vector<std::string> edges() const {
    std::vector<std::string> out;
    for (const LineageEdge& edge : lineage.edges) {
      std::string line =
          edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
      if (!edge.transform_expr.empty()) line += " [" + edge.transform_expr + "]";
      // A condition goes last, with or without a bracketed text before it: "s -> t TYPE [text]
      // ?condition".
      if (edge.condition) line += " ?" + *edge.condition;
      out.push_back(line);
    }
    return out;
  }

  ExpressionResolver& resolver() { return statement_->resolver(); }
  const StrategyInterface& strategy() const { return strategy_; }
  const TableColumns& columns() const { return columns_; }

  LineageGraph lineage;
  ResolutionContext context;
  // Takes the two members above it, so it must stay declared after them.
  GraphBuilder graph{lineage, context};
  Scope root;
  // Read when run builds a scope, so a test sets it before calling run.
  const metadata::MetadataProvider* metadata = nullptr;  // of every statement's scope

 private:
  const StrategyInterface& strategy_;
  std::string parse_dialect_;
  TableColumns columns_;
  std::vector<std::shared_ptr<sqlkit::Arena>> arenas_;
  std::vector<std::unique_ptr<Scope>> scopes_;
  // Declared last because the visitor's constructor already uses the strategy, graph and context.
  // It is also destroyed first, before the scopes and arenas its resolver worked on.
  std::unique_ptr<HarnessVisitor> statement_;
};

inline HarnessVisitor::HarnessVisitor(SelectHarness& harness)
    : harness_(harness),
      resolver_(std::make_unique<ExpressionResolver>(harness.strategy(), harness.graph,
                                                     harness.context)) {
  // Runs when a nested query is met, not now, so construction does not recurse. Each new visitor
  // installs the same factory on its own resolver, which lets queries nest to any depth.
  resolver_->set_nested_query_visitor_factory(
      [&harness] { return std::make_unique<HarnessVisitor>(harness); });
}

// Collects the tables in the order FROM, its further entries, then joins, and registers them in a
// new child scope. The given scope is left without them.
inline Scope& HarnessVisitor::resolve_from(const sqlkit::Expr& query, Scope& scope) {
  scopes_.push_back(scope.push());
  Scope& from_scope = *scopes_.back();
  std::vector<const sqlkit::Expr*> tables;
  if (const sqlkit::Expr* from = query.arg(sqlkit::key::from_).node()) {
    tables.push_back(from->this_());
    for (const sqlkit::Expr* more : from->expressions()) tables.push_back(more);
  }
  for (const sqlkit::Expr* join : query.arg(sqlkit::key::joins).list()) {
    tables.push_back(join->this_());
  }
  for (const sqlkit::Expr* table : tables) {
    // Sources that are not plain tables, such as a subquery in FROM, are passed over.
    if (table == nullptr || !table->is(sqlkit::exp::Table)) continue;
    std::string fqn = table_node_fqn(*table, harness_.context);
    TableSource source{.name = table->alias().empty() ? fqn : std::string(table->alias()),
                       .fqn = fqn};
    // The lookup is exact, so a test must spell its key as table_node_fqn does. A table without an
    // entry is still registered, but with no columns and no nodes added here.
    if (auto known = harness_.columns().find(fqn); known != harness_.columns().end()) {
      harness_.graph.add_node({.type = NodeType::TABLE, .name = fqn, .fqn = fqn, .table = fqn});
      for (const std::string& column : known->second) {
        // The key is lower-cased while the node keeps its spelling: column ID of t is found as
        // "id" and has the fqn "t.ID".
        source.columns.insert_or_assign(text::lower(column),
                                        &harness_.graph.add_node({.type = NodeType::COLUMN,
                                                                  .name = column,
                                                                  .fqn = fqn + "." + column,
                                                                  .table = fqn,
                                                                  .parent_id = fqn}));
      }
    }
    from_scope.register_table(std::move(source));
  }
  return from_scope;
}

inline std::vector<LineageNode*> HarnessVisitor::resolve_select_list(const sqlkit::Expr& query,
                                                                     Scope& scope) {
  BridgeBuilder bridge(*resolver_, harness_.graph);
  std::vector<LineageNode*> outputs;
  const std::string& result = scope.result_table();
  int position = 0;
  for (const sqlkit::Expr* item : query.expressions()) {
    ++position;
    // Empties the queue first, so that a `:=` from an earlier item is not connected to this item's
    // output.
    resolver_->clear_pending_var_connects();
    std::string name(item->alias_or_name());
    // Positions count all items from 1, so an unnamed item after a named one becomes "_col2".
    if (name.empty()) name = "_col" + std::to_string(position);
    std::vector<ResolvedNode> sources = resolver_->resolve(item, scope);
    LineageNode& output = harness_.graph.add_node({.type = NodeType::COLUMN,
                                                   .name = name,
                                                   .fqn = result + "." + name,
                                                   .table = result,
                                                   .parent_id = result});
    bridge.connect_expr_to_target(sources, {&output});
    // Comes after the output node is added, because the queued connections need its id.
    resolver_->run_pending_var_connects(output.id);
    outputs.push_back(&output);
  }
  return outputs;
}

}  // namespace ostrel::lineage::resolver::testing
