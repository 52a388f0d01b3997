/*
 * Support for tests that run SQL scripts and inspect the lineage they produce. StatementRun owns
 * the graph, the context, the root scope and the visitor; run parses a script and visits its
 * statements, and the results are read through edges, warning_codes or the public members.
 * Repeated calls of run add to the same state, so edges, warnings and scope contents of earlier
 * scripts are still there. TableColumnsProvider is an in-memory catalogue that can be passed to
 * the constructor to supply columns and view definitions.
 */
#pragma once
// A run of whole scripts through the composite visitor, as the resolution driver makes it: one
// graph, context and root scope, each statement visited in turn and a statement that fails
// recorded as RESOLVE_ERROR.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/hive/grammar.hpp"
#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "ostrel/lineage/parser/dialects/tsql/grammar.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/composite_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::resolver::testing {

using Tables = std::map<std::string, std::vector<std::string>>;
using Views = std::map<std::string, std::string>;

// Columns by "schema.table" or bare table name; views by bare name with their definitions.
class TableColumnsProvider : public metadata::MetadataProvider {
 public:
  explicit TableColumnsProvider(Tables tables, Views views = {})
      : tables_(std::move(tables)), views_(std::move(views)) {}
  // With a schema only the qualified key is tried: table "u" in schema "s" looks up "s.u" and does
  // not fall back to "u". An unknown table gives null rather than an empty list. The last two
  // arguments are ignored.
  metadata::ColumnList get_columns(std::string_view table, std::string_view schema,
                                   std::string_view, std::string_view) const override {
    std::string key =
        schema.empty() ? std::string(table) : std::string(schema) + "." + std::string(table);
    auto found = tables_.find(key);
    if (found == tables_.end()) return nullptr;
    auto columns = std::make_shared<std::vector<lineage::ColumnMeta>>();
    for (const std::string& name : found->second) columns->push_back({.name = name});
    return columns;
  }
  // Only views are reported. A table listed in tables_ gives nullopt just like an unknown name,
  // and the schema plays no part in the lookup.
  std::optional<ObjectType> get_object_type(std::string_view table, std::string_view,
                                            std::string_view, std::string_view) const override {
    if (views_.contains(std::string(table))) return ObjectType::VIEW;
    return std::nullopt;
  }
  std::optional<std::string> get_view_definition(std::string_view table, std::string_view,
                                                 std::string_view,
                                                 std::string_view) const override {
    auto found = views_.find(std::string(table));
    if (found == views_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::vector<std::string>> tables_;
  std::map<std::string, std::string> views_;
};

class StatementRun {
 public:
  // The metadata pointer is not owned, so the provider must outlive the run; null means there is
  // no catalogue.
  explicit StatementRun(std::string dialect = "mysql",
                        const metadata::MetadataProvider* metadata = nullptr)
      : root_(nullptr, metadata) {
    // All dialects are registered, not just the chosen one, because run can be asked to parse with
    // another grammar.
    parser::dialects::register_mysql_dialect();
    parser::dialects::register_oracle_dialect();
    parser::dialects::register_gaussdb_dialect();
    parser::dialects::register_postgresql_dialect();
    parser::dialects::register_tsql_dialect();
    parser::dialects::register_hive_dialect();
    lineage.dialect = dialect;
    created_ = StatementVisitorFactory::create(dialect, graph, context);
  }

  void run(std::string_view sql) { run(sql, created_.strategy->grammar()); }
  // Parsed with another grammar than the strategy's own, as the adapters do ("custompostgres").
  void run(std::string_view sql, std::string_view parse_dialect) {
    sqlkit::ParseResult parsed = sqlkit::parse(sql, parse_dialect, sqlkit::ErrorLevel::WARN);
    // Statements are raw pointers into the arena. Keeping every arena as long as the run means a
    // pointer still held from an earlier script stays valid in later ones.
    arenas_.push_back(parsed.arena);
    for (const sqlkit::Expr* statement : parsed.statements) {
      // The try sits inside the loop, so one failing statement does not stop those after it.
      try {
        created_.visitor->visit(statement, root_);
      } catch (const std::exception& error) {
        graph.add_warning(error.what(), WarningSeverity::ERROR, "RESOLVE_ERROR");
      }
    }
  }

  // "source -> target TYPE [text]" per edge still in the graph, in graph order.
  std::vector<std::string> edges() const {
    std::vector<std::string> out;
    for (const LineageEdge& edge : lineage.edges) {
      // Removed edges stay in lineage.edges and are only marked, so they have to be skipped here.
      if (graph.is_removed(edge)) continue;
      std::string line =
          edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
      // Only the transform expression is printed, as in "u.y -> __subq_000001__.m AGGREGATION
      // [MAX(y)]"; the condition of a FILTER or JOIN edge does not appear.
      if (!edge.transform_expr.empty()) line += " [" + edge.transform_expr + "]";
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::string> warning_codes() const {
    std::vector<std::string> codes;
    for (const ParseWarning& warning : lineage.warnings) codes.push_back(warning.code);
    return codes;
  }

  CompositeVisitor& visitor() { return *created_.visitor; }
  Scope& root() { return root_; }

  // The order of these members matters: the graph builder is constructed from lineage and context,
  // so both must be declared before it.
  LineageGraph lineage;
  ResolutionContext context;
  GraphBuilder graph{lineage, context};

 private:
  Scope root_;
  std::vector<std::shared_ptr<sqlkit::Arena>> arenas_;
  // Declared last, so the visitor is destroyed before the graph, context, scope and arenas it
  // worked with.
  StatementVisitorFactory::Created created_;
};

}  // namespace ostrel::lineage::resolver::testing
