#pragma once
// The state one resolution run carries from statement to statement, and the naming functions
// that turn syntax-tree tables, columns and literals into fully qualified names and texts.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
class Arena;
}

namespace ostrel::lineage::resolver {

class SqlTextIndex;
class ProjectionIndex;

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
  std::string DEFAULT_DB{};                         // database of the last USE
  std::set<std::string> CURRENT_SQL_MODE{};         // upper-case SQL mode flags
  std::optional<TriggerContext> TRIGGER_CONTEXT{};  // trigger whose body is read
  std::string CURRENT_SUBPROGRAM{};                 // routine whose statements are read
  // Shared by every expression resolver of the run, nested ones too: subquery containers are
  // numbered once per run, and nesting is counted across resolvers.
  unsigned long long SUBQUERY_COUNTER = 0;
  int RESOLVE_DEPTH = 0;
  // Queries, views and prepared statements resolved inside one another, across visitors.
  int STATEMENT_DEPTH = 0;
  // Names of unaliased LATERAL sources, in decimal: unique in the run, the same every run.
  unsigned long long LATERAL_COUNTER = 0;
  // Trees parsed mid-run (prepared texts, view bodies): kept to the run's end, so that no node
  // address a visitor remembered is handed out again.
  std::vector<std::shared_ptr<sqlkit::Arena>> PARSED_ARENAS{};
  // Prepared statements being executed, lower-cased: one that executes itself again stops.
  std::set<std::string> EXECUTING_PREPARED{};
  // Views whose definitions are being resolved, by fqn: run-wide, so that views reaching each
  // other through nested queries (each with a visitor of its own) stop too.
  std::set<std::string> RESOLVING_VIEWS{};
  // The run's raw SQL indexed for position lookups, built by the first resolver that asks.
  std::shared_ptr<const SqlTextIndex> SQL_TEXT_INDEX{};
  // ---- INSERT
  // The run's case folding, set by the driver before any key is made: every key and every
  // lookup of the short-name table index folds with it; none is LOWER.
  std::optional<CaseFolding> CASE_FOLDING{};
  // INSERTs from a query so far: the first one's intermediate columns keep their plain ids.
  unsigned long long INSERT_SOURCE_COUNTER = 0;
  // Value subqueries of INSERT ... VALUES so far, each with a pseudo-table of its own.
  unsigned long long VALUES_SUBQUERY_COUNTER = 0;
  // ---- set operations
  // Numbers of set-operation branch tables: every visitor of the run draws from it, so two set
  // operations never fill one branch table.
  unsigned long long UNION_COUNTER = 0;
  // Projection: the number of the next "__join_<n>__" chain table, shared by every SELECT
  // visitor of the run, so that two statements never meet in one chain table.
  unsigned long long JOIN_COUNTER = 0;
  // Projection: run-wide lookups by table over the graph, caught up as it grows.
  std::shared_ptr<ProjectionIndex> PROJECTION_INDEX{};
  // ---- cursors
  // Cursor tables of a name another routine already declared: "__cursor__c_2", "_3", ...
  unsigned long long CURSOR_TABLE_COUNTER = 1;
};

// How `_table_fqn` reads a schema part that is written but has no name of its own, such as the
// empty quoted name of `"".t`.
enum class NamelessSchema {
  default_database,  // as if none were written: the run's default database, when there is one
  written_text,      // its SQL text: `"".t`
};

// Catalog, database (or the run's default database) and name of a Table node, joined by ".":
// identifier texts as written, without quotes or folding.
std::string _table_fqn(const sqlkit::Expr& table_expr, const ResolutionContext& context,
                       NamelessSchema nameless_schema = NamelessSchema::default_database);

// The key of a table name in the run's maps by table (the short-name table index, the column
// hints): the name folded with the run's case folding.
std::string _table_key(std::string_view table_name, const ResolutionContext& context);

// "table.column", or the column alone when the table is empty.
std::string _col_fqn(std::string_view table, std::string_view col_name);

// The part of a dotted name after its last ".", the whole name when it has none.
std::string _last_name(std::string_view dotted);

// The text of a node's name, or its SQL when it has none.
std::string name_or_sql(const sqlkit::Expr& node);

// (database, schema, table) of a dotted name; a "source::" prefix is dropped, two parts are
// schema and table, parts after the third are ignored.
std::tuple<std::string, std::string, std::string> _parse_fqn_parts(std::string_view fqn);

// Whether the table's identifier carries the grammar's "temporary" mark (T-SQL's #name).
bool _is_temp_identifier(const sqlkit::Expr* tbl);

// How `_expr_text` writes a TRY_CAST node.
enum class TryCastText {
  as_cast,     // CAST(...): a transform text says what the expression does
  as_written,  // TRY_CAST(...): a name keeps what the statement wrote
};

// The node's SQL in the generic dialect; its debug form, or its kind, when that fails. Never
// throws.
std::string _expr_text(const sqlkit::Expr& expr, TryCastText try_cast = TryCastText::as_cast);

// The output column name of a select item: its alias, a column's name, "*" for a star, or
// "_col" and its 1-based position.
std::string _get_output_name(const sqlkit::Expr& sel_expr, std::size_t index);

// "string", "number", "null", "literal", "function" or "expression".
std::string _infer_literal_type(const sqlkit::Expr& expr);

}  // namespace ostrel::lineage::resolver
