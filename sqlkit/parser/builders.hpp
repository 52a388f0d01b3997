#pragma once
// The reference parser module's builder functions: FUNCTIONS entries that turn parsed arguments
// into nodes. Dialect parsers reuse them in their own tables.
#include <optional>
#include <string_view>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

// The base parser's FUNCTIONS: every function class under each of its SQL names, built by
// from_arg_list, then the entries that need a builder of their own.
FunctionTable base_functions();

// A FUNCTIONS entry that builds `cls` from positional arguments.
FunctionBuilder from_arg_list_builder(const NodeClass* cls);

Expr* build_from_arg_list(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_var_map(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_like(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_logarithm(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_hex(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_lower(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_upper(Parser& p, const NodeClass* cls, Exprs& args);
// JSON_EXTRACT-like builders: `cls` is the JSON extraction class to build.
Expr* build_extract_json_with_path(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_mod(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_pad_left(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_pad_right(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_array_constructor(Parser& p, const NodeClass* cls, Exprs& args, TokenType bracket_kind);
Expr* build_convert_timezone(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_trim_left(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_trim_right(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_coalesce(Parser& p, const NodeClass* cls, Exprs& args);
// Variants for dialects that bind the reference's keyword options in a lambda.
Expr* build_coalesce(Parser& p, const NodeClass* cls, Exprs& args, std::optional<bool> is_nvl,
                     std::optional<bool> is_null);
Expr* build_convert_timezone(Parser& p, const NodeClass* cls, Exprs& args,
                             std::string_view default_source_tz);
// LTRIM/RTRIM(this, chars); with `reverse_args` the characters come first.
Expr* build_trim(Parser& p, const NodeClass* cls, Exprs& args, bool is_left, bool reverse_args);
Expr* build_locate_strposition(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_array_append(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_array_prepend(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_array_concat(Parser& p, const NodeClass* cls, Exprs& args);
Expr* build_array_remove(Parser& p, const NodeClass* cls, Exprs& args);

}  // namespace sqlkit
