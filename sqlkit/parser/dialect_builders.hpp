#pragma once
// Builders that dialect parsers put in their FUNCTIONS tables (the reference's dialects module
// helpers). The reference makes most of them from options (a class, a unit mapping, ...); here
// the options are arguments, and a table entry binds them in a captureless lambda:
//
//   {"DATEADD", {[](Parser& p, const NodeClass* cls, Exprs& args) {
//                  return build_date_delta(p, cls, args, nullptr, "DAY");
//                }, exp::DateAdd}}
#include <optional>
#include <string>
#include <string_view>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

// Helpers for filling a dialect's FUNCTIONS table; files that want them take them with `using`.
namespace function_tables {

// The builder's argument `i`, null past the end.
inline Expr* arg_at(const Exprs& args, size_t i) { return i < args.size() ? args[i] : nullptr; }

// Sets the entry `name` to `build` (with `cls` as the class it builds).
inline void add(FunctionTable& table, std::string_view name,
                Expr* (*build)(Parser&, const NodeClass*, Exprs&), const NodeClass* cls = nullptr) {
  table[std::string(name)] = FunctionBuilder{build, cls};
}

}  // namespace function_tables

// The reference's format_time: rewrites a time format through `mapping`, longest key first.
// Null for an empty format.
std::optional<std::string> format_time(std::string_view format, const TextMap& mapping);

// Dialect.format_time: a string literal's format in Python strftime terms, in `dialect`'s
// mapping; other nodes are returned as they are.
Expr* dialect_format_time(Parser& p, const DialectSettings& dialect, Expr* format);
// The same through `mapping`, for a dialect that reads another dialect's formats.
Expr* format_time_literal(Parser& p, Expr* format, const TextMap& mapping);
// The same for a quoted format text ("'%Y-%m-%d'"), such as a dialect's TIME_FORMAT.
Expr* dialect_format_time(Parser& p, const DialectSettings& dialect, std::string_view quoted);

// cls(this=args[0], format=the dialect's format of args[1]). Without a format argument the
// default is used: `target`'s time format when `default_is_time_format`, else `default_format`
// (a quoted text) if given. `target` is the dialect whose formats apply, null for the parser's.
Expr* build_formatted_time(Parser& p, const NodeClass* cls, Exprs& args,
                           const DialectSettings* target = nullptr,
                           bool default_is_time_format = false,
                           std::optional<std::string_view> default_format = std::nullopt);

// DATE_ADD-like calls: (unit, expression, this[, zone]) with three or more arguments, else
// (this, expression) with `default_unit`. `unit_mapping` (lower-case keys) renames units.
Expr* build_date_delta(Parser& p, const NodeClass* cls, Exprs& args,
                       const TextMap* unit_mapping = nullptr,
                       std::optional<std::string_view> default_unit = "DAY",
                       bool supports_timezone = false);

// (this, INTERVAL n unit): the interval's value and unit. Null for fewer than two arguments; a
// non-interval argument takes `default_unit`, or raises without one.
Expr* build_date_delta_with_interval(Parser& p, const NodeClass* cls, Exprs& args,
                                     std::optional<std::string_view> default_unit = std::nullopt);

// DATE_TRUNC(unit, x): DateTrunc for a cast to DATE, else TimestampTrunc.
Expr* date_trunc_to_time(Parser& p, const NodeClass* cls, Exprs& args);
// DATE_TRUNC(unit, x) as TimestampTrunc.
Expr* build_timestamp_trunc(Parser& p, const NodeClass* cls, Exprs& args);
// cls(this=args[0], expression=args[1]).
Expr* build_binary(Parser& p, const NodeClass* cls, Exprs& args);
// ISNULL(x) -> (x IS NULL)
Expr* isnull_to_is_null(Parser& p, const NodeClass* cls, Exprs& args);

// JSON_EXTRACT_PATH-like calls: literal path arguments become one JSONPath (integers are
// subscripts); any other argument keeps the call as cls.from_arg_list. Drops the arguments past
// the second, as the reference does before validation.
Expr* build_json_extract_path(Parser& p, const NodeClass* cls, Exprs& args,
                              bool zero_based_indexing = true, bool arrow_req_json_type = false,
                              std::optional<std::string_view> json_type = std::nullopt);

// TIMESTAMP_FROM_PARTS(date, time) stays Anonymous; other forms take the positional arguments.
Expr* build_timestamp_from_parts(Parser& p, const NodeClass* cls, Exprs& args);

// LIKE-like calls with the operands in order (this, pattern[, escape]), optionally negated.
Expr* build_like_operator(Parser& p, const NodeClass* cls, Exprs& args, bool not_like = false);

// REGEXP_EXTRACT-like calls, with the dialect's default group.
Expr* build_regexp_extract(Parser& p, const NodeClass* cls, Exprs& args);

// A TYPE_CONVERTERS entry: DECIMAL without parameters gets `precision` and `scale`.
Expr* build_default_decimal_type(Parser& p, Expr* data_type, std::optional<int> precision,
                                 std::optional<int> scale = std::nullopt);

// The dialects module's unit_to_str: the unit of `expression` as a string (or `default_unit`).
Expr* unit_to_str(Parser& p, const Expr* expression,
                  std::optional<std::string_view> default_unit = "DAY");

}  // namespace sqlkit
