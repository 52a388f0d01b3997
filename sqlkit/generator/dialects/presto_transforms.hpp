#pragma once
// Rewrites and helpers Presto's and Trino's renderers share: casts that do not stack, the
// integer typing date deltas need, and the preprocessing of SELECT, WITH, tables and laterals.
#include <string>
#include <string_view>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit::presto_family {

// exp.cast: `expression` cast to `type`, unless it already is a cast to that type (or to one the
// generic dialect writes the same way).
Expr* cast_once(Generator& g, Expr* expression, std::string_view type);
Expr* cast_once(Generator& g, Expr* expression, Expr* data_type);
// Whether the node is known to be of an integer type without annotating the whole tree: integer
// literals, casts to integer types and what Presto's typing derives from them.
bool is_integer_typed(const Expr* e);

// DATE_PARSE(this, format).
std::string str_to_time_sql(Generator& g, Expr* e);
// SEQUENCE(start, end[, step]) with a temporal bound cast on both sides.
std::string sequence_sql(Generator& g, Expr* e);
// LATERAL VIEW [POS]EXPLODE as CROSS JOIN UNNEST.
std::string explode_to_unnest_sql(Generator& g, Expr* e);
// TsOrDsAdd's operand cast to its return type (through TIMESTAMP for DATE).
void ts_or_ds_add_cast(Generator& g, Expr* e);
// CAST('epoch' AS <temporal>) reads as the epoch's timestamp.
void epoch_cast_to_ts(Generator& g, Expr* e);

// SELECT without named windows (when `inline_windows`), QUALIFY, DISTINCT ON or SEMI/ANTI joins.
template <bool InlineWindows>
std::string select_sql(Generator& g, Expr* e);
// A table that is a GENERATE_SERIES call becomes UNNEST(SEQUENCE(...)).
std::string table_sql(Generator& g, Expr* e);
// WITH RECURSIVE names the columns of CTEs that do not.
std::string with_sql(Generator& g, Expr* e);
// PERCENTILE_CONT/DISC(q) WITHIN GROUP (ORDER BY x) as APPROX_PERCENTILE(x, q).
std::string within_group_sql(Generator& g, Expr* e);

}  // namespace sqlkit::presto_family
