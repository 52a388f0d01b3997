#pragma once

// Builders over already-built nodes and plain names, as the reference's helpers give them.
// Builders that parse SQL text (select, condition, parse_identifier, ...) belong to the parser.

#include <concepts>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sqlkit/tree/expr.hpp"

namespace sqlkit {

// An Identifier; quoted when `quoted` says so or, if unset, when the name is not a plain word.
Expr* to_identifier(Arena& arena, std::string_view name, std::optional<bool> quoted = std::nullopt);

// A Table from a dotted "catalog.db.table" name (at most three parts are kept apart; more dots stay
// in the catalog part, as the reference's fallback split does).
Expr* to_table(Arena& arena, std::string_view sql_path);
Expr* table_(Arena& arena, std::string_view table, std::string_view db = {},
             std::string_view catalog = {}, std::optional<bool> quoted = std::nullopt,
             std::string_view alias = {});

// A Column from a dotted "table.column" name (or Dot for more than four parts).
Expr* to_column(Arena& arena, std::string_view sql_path, std::optional<bool> quoted = std::nullopt);
// A Column; an empty table/db/catalog is left out. `col` may be a Star node via the overload.
Expr* column(Arena& arena, std::string_view col, std::string_view table = {},
             std::string_view db = {}, std::string_view catalog = {},
             std::optional<bool> quoted = std::nullopt);
Expr* column(Arena& arena, Expr* col, std::string_view table = {}, std::string_view db = {},
             std::string_view catalog = {}, std::optional<bool> quoted = std::nullopt);

// A Var; throws ValueError for an empty name.
Expr* var(Arena& arena, std::string_view name);
Expr* var(Arena& arena, const Expr* name_of);

// Aliases `expression` (used as is, not copied): sets its "alias" when its class takes one (not
// for Window), else wraps it in Alias. With `table`, sets a TableAlias with `columns`.
Expr* alias_(Arena& arena, Expr* expression, std::string_view alias, bool table = false,
             std::optional<bool> quoted = std::nullopt,
             std::span<const std::string_view> columns = {});

// The reference's Literal.string / Literal.number / Dot.build class methods.
struct Literal {
  static Expr* string(Arena& arena, std::string_view text);
  // A number literal from its text; a negative number becomes Neg(Literal(abs)).
  static Expr* number(Arena& arena, std::string_view text);
  static Expr* number(Arena& arena, long long value);
  // A fraction would be cut to the integer overload: give its text instead.
  template <std::floating_point T>
  static Expr* number(Arena& arena, T value) = delete;
};
struct Dot {
  // Dot(Dot(a, b), c) from [a, b, c]; throws ValueError for fewer than two.
  static Expr* build(Arena& arena, std::span<Expr* const> parts);
};

Expr* null(Arena& arena);
Expr* true_(Arena& arena);
Expr* false_(Arena& arena);
Expr* paren(Arena& arena, Expr* expression);

// Conditions over built nodes (used as is, not copied); null operands are skipped; operands that
// are connectors are wrapped in Paren when `wrap`. Returns nullptr when no operand is left.
Expr* and_(Arena& arena, std::span<Expr* const> conditions, bool wrap = true);
Expr* or_(Arena& arena, std::span<Expr* const> conditions, bool wrap = true);
Expr* xor_(Arena& arena, std::span<Expr* const> conditions, bool wrap = true);
Expr* and_(Arena& arena, std::initializer_list<Expr*> conditions, bool wrap = true);
Expr* or_(Arena& arena, std::initializer_list<Expr*> conditions, bool wrap = true);
Expr* not_(Arena& arena, Expr* condition);

}  // namespace sqlkit
