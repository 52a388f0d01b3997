#pragma once
// Runs SELECT scripts through a SELECT visitor whose join step only registers the joined
// sources, records USING columns as merged and draws one JOIN edge per ON equality of two
// columns: enough to see the projection, star and join chain steps on multi-table queries.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/strategy/registry.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver::testing {

class JoinTablesVisitor : public SelectVisitor {
 public:
  using SelectVisitor::SelectVisitor;

  void resolve_joins(const sqlkit::Expr& stmt, Scope& scope) override {
    // The MySQL grammar files the joins under the first FROM table.
    std::vector<const sqlkit::Expr*> joins;
    const sqlkit::Expr* from = stmt.arg(sqlkit::key::from_).node();
    if (from != nullptr && from->this_() != nullptr) {
      for (const sqlkit::Expr* join : from->this_()->arg("joins").list()) joins.push_back(join);
    }
    for (const sqlkit::Expr* join : stmt.arg("joins").list()) joins.push_back(join);
    for (const sqlkit::Expr* join : joins) {
      if (join == nullptr || join->this_() == nullptr) continue;
      const sqlkit::Expr& source = *join->this_();
      if (source.is(sqlkit::exp::Table)) {
        register_table_source(source, scope);
      } else if (source.is(sqlkit::exp::Subquery)) {
        register_subquery_source(source, scope);
      }
      std::set<std::string> merged;
      for (const sqlkit::Expr* column : join->arg("using").list()) {
        if (column != nullptr) merged.insert(text::lower(column->name()));
      }
      if (!merged.empty()) {
        std::string left =
            text::lower(stmt.arg(sqlkit::key::from_).node()->this_()->alias_or_name());
        scope.join_merge()[{left, text::lower(source.alias_or_name())}] = merged;
      }
      const sqlkit::Expr* on = join->arg("on").node();
      if (on == nullptr || !on->is(sqlkit::exp::EQ)) continue;
      std::vector<ResolvedNode> left = resolver().resolve(on->this_(), scope);
      std::vector<ResolvedNode> right = resolver().resolve(on->expression(), scope);
      if (left.empty() || right.empty()) continue;
      graph().add_edge({.source_id = left.front().node->id,
                        .target_id = right.front().node->id,
                        .type = EdgeType::JOIN,
                        .condition = on->sql()});
    }
  }
};

class ProjectionRun {
 public:
  explicit ProjectionRun(std::string dialect = "mysql",
                         const metadata::MetadataProvider* metadata = nullptr)
      : root_(nullptr, metadata) {
    parser::dialects::register_mysql_dialect();
    strategy_ = StrategyRegistry::get(dialect);
    visitor_ = std::make_unique<JoinTablesVisitor>(*strategy_, graph, context);
  }

  void run(std::string_view sql) {
    visitor_->resolver().set_raw_sql(std::string(sql));
    sqlkit::ParseResult parsed = sqlkit::parse(sql, strategy_->grammar(), sqlkit::ErrorLevel::WARN);
    arenas_.push_back(parsed.arena);
    for (const sqlkit::Expr* statement : parsed.statements) {
      if (statement == nullptr) continue;
      // Straight to this visitor: dispatch would hand a query to a plain SELECT visitor.
      if (statement->is(sqlkit::exp::Select)) {
        visitor_->visit_select(*statement, root_);
      } else {
        visitor_->visit(statement, root_);
      }
    }
  }

  // "source -> target TYPE [text]" per edge still in the graph, in graph order.
  std::vector<std::string> edges() const {
    std::vector<std::string> out;
    for (const LineageEdge& edge : lineage.edges) {
      if (graph.is_removed(edge)) continue;
      std::string line =
          edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
      if (!edge.transform_expr.empty()) line += " [" + edge.transform_expr + "]";
      out.push_back(line);
    }
    return out;
  }

  // Later statements run on a new visitor of the same run, as another statement kind's would.
  void use_fresh_visitor() {
    retired_.push_back(std::move(visitor_));
    visitor_ = std::make_unique<JoinTablesVisitor>(*strategy_, graph, context);
  }

  SelectVisitor& visitor() { return *visitor_; }
  Scope& root() { return root_; }

  LineageGraph lineage;
  ResolutionContext context;
  GraphBuilder graph{lineage, context};

 private:
  Scope root_;
  StrategyPtr strategy_;
  std::unique_ptr<JoinTablesVisitor> visitor_;
  std::vector<std::unique_ptr<JoinTablesVisitor>> retired_;
  std::vector<std::shared_ptr<sqlkit::Arena>> arenas_;
};

}  // namespace ostrel::lineage::resolver::testing
