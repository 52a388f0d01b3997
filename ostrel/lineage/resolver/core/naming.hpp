#pragma once
// The naming functions that turn syntax-tree tables, columns and literals into fully qualified
// names and texts.
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

struct ResolutionContext;

// How `table_node_fqn` reads a schema part that is written but has no name of its own, such as the
// empty quoted name of `"".t`.
enum class NamelessSchema {
  default_database,  // as if none were written: the run's default database, when there is one
  written_text,      // its SQL text: `"".t`
};

// Whether the run's dialect reads the letter case of a name as written: always where names are
// case-sensitive, for a quoted name where unquoted ones fold, never where every name folds.
bool reads_letter_case(const ResolutionContext& context, bool quoted);

// A written name as the dialect reads it, the one form every writer files and every reader
// compares: as written where its case counts, else lower-cased.
std::string name_as_read(std::string_view name, bool quoted, const ResolutionContext& context);

// Whether a name node (an identifier, or a column or table over one) is written quoted.
bool is_quoted_name(const sqlkit::Expr* name);

// Catalog, database (or the run's default database) and name of a Table node, joined by ".":
// identifier texts as written, without quotes or folding. A name the run read before in another
// spelling that reads the same gives that first spelling; in T-SQL a name without schema is in
// the default schema, and after USE in that database.
std::string table_node_fqn(const sqlkit::Expr& table_expr, const ResolutionContext& context,
                           NamelessSchema nameless_schema = NamelessSchema::default_database);

// The table a table variable (T-SQL's DECLARE @t TABLE) names, "@" and all: in a routine the
// routine's own (another routine's @t is another table), at the script's level the run's default
// database's.
std::string table_variable_fqn(std::string_view name, const ResolutionContext& context);

// The key of a table name in the run's maps by table (the short-name table index, the column
// hints): the name folded with the run's case folding.
std::string folded_table_key(std::string_view table_name, const ResolutionContext& context);

// "table.column", or the column alone when the table is empty.
std::string col_fqn(std::string_view table, std::string_view col_name);

// The part of a dotted name after its last ".", the whole name when it has none.
std::string last_name(std::string_view dotted);

// The text of a node's name, or its SQL when it has none.
std::string name_or_sql(const sqlkit::Expr& node);

// (database, schema, table) of a dotted name; a "source::" prefix is dropped, two parts are
// schema and table, parts after the third are ignored.
std::tuple<std::string, std::string, std::string> parse_fqn_parts(std::string_view fqn);

// Whether the table's identifier carries the grammar's "temporary" mark (T-SQL's #name).
bool is_temp_identifier(const sqlkit::Expr* tbl);

// How `expr_sql_text` writes a TRY_CAST node.
enum class TryCastText {
  as_cast,     // CAST(...): a transform text says what the expression does
  as_written,  // TRY_CAST(...): a name keeps what the statement wrote
};

// The node's SQL in the generic dialect; its debug form, or its kind, when that fails. Never
// throws.
std::string expr_sql_text(const sqlkit::Expr& expr, TryCastText try_cast = TryCastText::as_cast);

// The output column name of a select item: its alias, a column's name, "*" for a star, or
// "_col" and its 1-based position.
std::string get_output_name(const sqlkit::Expr& sel_expr, std::size_t index);

// Whether a column name is a star: "*" or "t.*".
inline bool is_star_name(std::string_view name) { return name == "*" || name.ends_with(".*"); }

// "string", "number", "null", "literal", "function" or "expression".
std::string infer_literal_type(const sqlkit::Expr& expr);

}  // namespace ostrel::lineage::resolver
