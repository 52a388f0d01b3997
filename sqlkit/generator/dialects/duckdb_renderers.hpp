#pragma once
// DuckDB's TRANSFORMS entries written as free functions, and the helpers they share with the
// generator's members.
#include <optional>
#include <string>
#include <string_view>

#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/generator.hpp"

namespace sqlkit::duckdb_render {

// Adds the TRANSFORMS entries that need no member of their own.
void add_transforms(GeneratorTables& t);

using dialect_common::Name;
using dialect_common::rename_func;
using dialect_common::renamed;

// The shared unit_to_str, but a unit held as text rather than as a node is quoted too, where the
// shared one falls back to `default_unit`.
Expr* unit_to_str(Generator& g, Expr* e, std::string_view default_unit = "DAY");
// A string literal cast to DATE (or TIMESTAMP/TIMESTAMPTZ when it holds a time); others as is.
Expr* implicit_datetime_cast(Generator& g, Expr* arg, std::string_view type = "DATE");
// Whether the node is known to be of one of the binary types.
bool is_binary(const Expr* e);
Expr* number(Generator& g, std::string_view text);
// A binary operand cast to BIT (bitwise operators take no BLOB); others as they are.
Expr* cast_to_bit(Generator& g, Expr* arg);
void prepare_binary_bitwise_args(Generator& g, Expr* e);
// CAST(arg AS type), or arg when it is already a cast to that type (the reference's exp.cast).
Expr* cast_once(Generator& g, Expr* arg, std::string_view type);
// A cast to a type other than text is cast to VARCHAR (binary casts kept with `keep_binary`).
Expr* to_varchar(Generator& g, Expr* arg, bool keep_binary = false);
// Whether the unit (a text or node name) is a date unit (day, week, month, ...).
bool is_date_unit(const Expr* unit);
// JSON arrows, parenthesized under operators.
std::string arrow_json_extract_sql(Generator& g, Expr* e);

}  // namespace sqlkit::duckdb_render
