#pragma once
// Generated scripts through the statement visitors as the resolution driver runs them, and the
// parse alone beside it, so that a benchmark can tell the front end's share from the visitors'.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/composite_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::bench {

struct ScriptRunOptions {
  std::string strategy = "mysql";
  std::string grammar = "custommysql";
  // Each statement in a fresh child of the run's scope, as the resolution driver visits them.
  bool scope_per_statement = false;
};

// Resolves the blocks into `lineage` through one composite visitor; the trees live until the
// run ends.
inline void resolve_script(const std::vector<std::string>& blocks, lineage::LineageGraph& lineage,
                           const ScriptRunOptions& options = {}) {
  lineage::resolver::ResolutionContext context;
  lineage::resolver::GraphBuilder graph(lineage, context);
  auto created =
      lineage::resolver::StatementVisitorFactory::create(options.strategy, graph, context);
  lineage::resolver::Scope root;
  std::vector<std::shared_ptr<sqlkit::Arena>> arenas;
  for (const std::string& block : blocks) {
    sqlkit::ParseResult parsed = sqlkit::parse(block, options.grammar);
    arenas.push_back(parsed.arena);
    for (const sqlkit::Expr* statement : parsed.statements) {
      if (options.scope_per_statement) {
        std::unique_ptr<lineage::resolver::Scope> statement_scope = root.push();
        created.visitor->visit(statement, *statement_scope);
      } else {
        created.visitor->visit(statement, root);
      }
    }
  }
}

// Parses the blocks, keeping every tree to the end as a run does; the number of statements.
inline std::size_t parse_script(const std::vector<std::string>& blocks, std::string_view grammar) {
  std::size_t statements = 0;
  std::vector<std::shared_ptr<sqlkit::Arena>> arenas;
  for (const std::string& block : blocks) {
    sqlkit::ParseResult parsed = sqlkit::parse(block, grammar);
    statements += parsed.statements.size();
    arenas.push_back(parsed.arena);
  }
  return statements;
}

}  // namespace ostrel::bench
