#pragma once
// The state one resolution run carries from statement to statement.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/lineage/resolver/core/statement_table_names.hpp"
#include "sqlkit/tree/overlay.hpp"

namespace ostrel::lineage::protocol {
struct StatementFacts;
}  // namespace ostrel::lineage::protocol

namespace ostrel::lineage::resolver {

class SqlTextIndex;
class ProjectionIndex;
class RoutineScope;

// The trigger whose body statements are being read.
struct TriggerContext {
  std::string trigger_name{};  // also the fqn of the trigger's container node
  std::string source_table{};
  std::string trigger_condition{};  // "AFTER INSERT FOR EACH ROW"
};

// One per run, created at its start and dropped with it; never shared between runs, so analyses
// on different threads never see each other's USE, SET, trigger or routine state. Values are
// stored as the setting component delivers them, unfolded.
struct ResolutionContext {
  std::string default_db{};                         // database of the last USE
  std::set<std::string> current_sql_mode{};         // upper-case SQL mode flags
  std::optional<TriggerContext> trigger_context{};  // trigger whose body is read
  std::string current_subprogram{};                 // routine whose statements are read
  // The routine whose body is being read now; empty at the script's own level. What a body
  // declares is that routine's.
  std::string routine_body{};
  // Routines whose CREATE held their whole body, lower-cased: nothing after it reads their
  // parameters.
  std::set<std::string> closed_routines{};
  // Tables and views whose CTAS or view query named every column they have, by fqn.
  std::set<std::string> tables_of_known_columns{};
  // The names of the routine whose body is being read now, as its language reads them; null at
  // the script's own level.
  RoutineScope* routine = nullptr;
  // Table variables by owner and lower-cased name: the spelling first met, which every later
  // spelling names (T-SQL reads @Rows and @ROWS alike). Filled while names are read.
  mutable std::map<std::string, std::string> table_variable_spellings{};
  // The top-level statement being visited and the facts the parser handed with it; null
  // between statements.
  const sqlkit::Expr* statement = nullptr;
  const protocol::StatementFacts* statement_facts = nullptr;
  // Variables declared again at the script's level (a later T-SQL batch): "__var_2__", ...
  unsigned long long script_variable_counter = 1;
  // DO blocks met so far, read or not: the second and later are "__do_block_2__", ...
  unsigned long long do_block_counter = 0;
  // Shared by every expression resolver of the run, nested ones too: subquery containers are
  // numbered once per run, and nesting is counted across resolvers.
  unsigned long long subquery_counter = 0;
  int resolve_depth = 0;
  // Queries, views and prepared statements resolved inside one another, across visitors.
  int statement_depth = 0;
  // Names of unaliased LATERAL sources, in decimal: unique in the run, the same every run.
  unsigned long long lateral_counter = 0;
  // Trees parsed mid-run (prepared texts, view bodies): kept to the run's end, so that no node
  // address a visitor remembered is handed out again.
  std::vector<std::shared_ptr<sqlkit::Arena>> parsed_arenas{};
  // What visitors learnt of nodes of the parsed trees, which stay as parsed: the names they gave
  // derived tables, rewritten select lists and values. The run's SQL renders with it.
  sqlkit::TreeOverlay tree_overlay{};
  // Prepared statements being executed, lower-cased: one that executes itself again stops.
  std::set<std::string> executing_prepared{};
  // Views whose definitions are being resolved, by fqn: run-wide, so that views reaching each
  // other through nested queries (each with a visitor of its own) stop too.
  std::set<std::string> resolving_views{};
  // The run's raw SQL indexed for position lookups, built by the first resolver that asks.
  std::shared_ptr<const SqlTextIndex> sql_text_index{};
  // ---- INSERT
  // The run's case folding, set by the driver before any key is made: every key and every
  // lookup of the short-name table index folds with it; none is LOWER.
  std::optional<CaseFolding> case_folding{};
  // ---- names
  // The schema of a table written without one (T-SQL's "dbo"); empty where there is none.
  std::string default_schema{};
  // The first spelling of each table name met, by its name as the dialect reads it: a later
  // spelling that reads the same is that table. Learnt while names are read, hence mutable.
  mutable std::unordered_map<std::string, std::string> table_spellings{};
  // INSERTs from a query so far: the first one's intermediate columns keep their plain ids.
  unsigned long long insert_source_counter = 0;
  // Value subqueries of INSERT ... VALUES so far, each with a pseudo-table of its own.
  unsigned long long values_subquery_counter = 0;
  // ---- set operations
  // Numbers of set-operation branch tables: every visitor of the run draws from it, so two set
  // operations never fill one branch table.
  unsigned long long union_counter = 0;
  // The CTEs, derived tables and generated steps of each statement, apart from every other's.
  StatementTableNames statement_tables{};
  // Projection: the number of the next "__join_<n>__" chain table, shared by every SELECT
  // visitor of the run, so that two statements never meet in one chain table.
  unsigned long long join_counter = 0;
  // Projection: run-wide lookups by table over the graph, caught up as it grows.
  std::shared_ptr<ProjectionIndex> projection_index{};
  // ---- cursors
  // Cursor tables of a name another routine already declared: "__cursor__c_2", "_3", ...
  unsigned long long cursor_table_counter = 1;
};

}  // namespace ostrel::lineage::resolver
