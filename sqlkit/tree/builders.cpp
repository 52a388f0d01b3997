/*
 * Builds small syntax-tree fragments (identifiers, tables, columns, aliases, literals, connectors)
 * from text or from nodes already made. New nodes come from the caller's arena through
 * Arena::make, so what is returned lives as long as that arena and is not freed by the caller.
 * Dotted paths are cut up first and their parts assigned from the right, since the last part names
 * the innermost thing. Names pass through to_identifier, which settles quoting, and the boolean
 * builders share one left-folding helper. Bad paths and empty names are reported by throwing
 * ValueError.
 */
#include "sqlkit/tree/builders.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sqlkit/tokens/errors.hpp"

namespace sqlkit {
namespace {

// The reference's SAFE_IDENTIFIER_RE, ^[_a-zA-Z][\w]*$, where \w is Unicode: non-ASCII bytes are
// taken as word characters, and $ also matches before a final newline.
bool is_safe_identifier(std::string_view name) {
  if (!name.empty() && name.back() == '\n') name.remove_suffix(1);
  if (name.empty()) return false;
  auto alpha = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto first = static_cast<unsigned char>(name[0]);
  if (first != '_' && !alpha(first)) return false;
  for (char ch : name.substr(1)) {
    auto c = static_cast<unsigned char>(ch);
    if (!(alpha(c) || (c >= '0' && c <= '9') || c == '_' || c >= 0x80)) return false;
  }
  return true;
}

// The result holds at least one part, so callers may use back() unchecked: an empty path gives one
// empty part, and "a..b" gives "a", "" and "b". The parts are views into `path` and must not
// outlive its text.
std::vector<std::string_view> split_dots(std::string_view path) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t dot = path.find('.');
    parts.push_back(path.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    path.remove_prefix(dot + 1);
  }
}

// An empty name means the part is absent. Calling to_identifier directly would instead make an
// Identifier with empty text.
Expr* identifier_or_null(Arena& arena, std::string_view name, std::optional<bool> quoted) {
  return name.empty() ? nullptr : to_identifier(arena, name, quoted);
}

// The text of |n| when `text` is a negative number: Python's int() rules give the digits of
// str(abs(int(text))); another number (a decimal) keeps its digits after the sign.
std::optional<std::string> negative_magnitude(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos || text[begin] != '-') return std::nullopt;
  std::string_view rest = text.substr(begin + 1);
  // When only blanks follow the sign, find_last_not_of gives npos and adding 1 wraps to 0, which
  // leaves `rest` empty.
  rest = rest.substr(0, rest.find_last_not_of(kSpace) + 1);
  std::string digits;
  // Ruling out a leading underscore here also keeps rest[i - 1] below in range: at i == 0 a
  // non-digit is never '_', so the look-back is not evaluated.
  bool integer = !rest.empty() && rest.front() != '_' && rest.back() != '_';
  for (size_t i = 0; integer && i < rest.size(); ++i) {
    char c = rest[i];
    if (c >= '0' && c <= '9') {
      // Leading zeros are dropped and single underscores skipped: "-007" gives "7" and "-1_000"
      // gives "1000".
      if (!digits.empty() || c != '0') digits.push_back(c);
    } else if (c != '_' || rest[i - 1] == '_') {
      integer = false;
    }
  }
  // No digits left means the value was zero. "-0" therefore counts as not negative, and
  // Literal::number keeps its text as written.
  if (integer) return digits.empty() ? std::nullopt : std::optional<std::string>(digits);
  // A decimal needs a nonzero digit somewhere: "-1.50" yields "1.50", while "-0.0" yields nothing.
  bool has_digit = rest.find_first_of("123456789") != std::string_view::npos;
  bool numeric =
      !rest.empty() && rest.find_first_not_of("0123456789.eE+-") == std::string_view::npos;
  if (!numeric || !has_digit) return std::nullopt;
  return std::string(rest);
}

Expr* wrap_connector(Arena& arena, Expr* e) {
  return e != nullptr && e->is(exp::Connector) ? paren(arena, e) : e;
}

// Null conditions are skipped, and null is returned when none remain. The fold leans left: a, b, c
// under And become And(And(a, b), c).
Expr* combine(Arena& arena, std::span<Expr* const> conditions, const NodeClass* op, bool wrap) {
  std::vector<Expr*> operands;
  for (Expr* c : conditions) {
    if (c != nullptr) operands.push_back(c);
  }
  if (operands.empty()) return nullptr;
  Expr* result = operands.front();
  // A lone condition comes back untouched, without parentheses. With several, each operand that is
  // a connector is parenthesised, so Or(a, b) joined to c by And keeps its grouping; the
  // connectors built by the loop are not wrapped.
  if (operands.size() > 1 && wrap) result = wrap_connector(arena, result);
  for (size_t i = 1; i < operands.size(); ++i) {
    Expr* right = wrap ? wrap_connector(arena, operands[i]) : operands[i];
    result = arena.make(op, {{key::this_, result}, {key::expression, right}});
  }
  return result;
}

}  // namespace

Expr* to_identifier(Arena& arena, std::string_view name, std::optional<bool> quoted) {
  // An explicit choice wins; otherwise names that are not plain words get quoted, such as "my col"
  // or the empty name.
  bool q = quoted ? *quoted : !is_safe_identifier(name);
  return arena.make(exp::Identifier, {{key::this_, name}, {key::quoted, q}});
}

Expr* to_table(Arena& arena, std::string_view sql_path) {
  std::vector<std::string_view> parts = split_dots(sql_path);
  // This limit also keeps the index into the three-element `keys` below in range.
  if (parts.size() > 3)
    throw ValueError("to_table: too many parts in '" + std::string(sql_path) + "'");
  if (parts.back().empty()) throw ValueError("to_table: no table name");
  Expr* table = arena.make(exp::Table);
  ArgKey keys[] = {key::this_, key::db, key::catalog};
  for (size_t i = 0; i < parts.size(); ++i) {
    // Reading from the end, "c.d.t" sets this to t, db to d and catalog to c. In "c..t" the middle
    // part is empty, so db is not set.
    std::string_view part = parts[parts.size() - 1 - i];
    if (!part.empty()) table->set(keys[i], to_identifier(arena, part, false));
  }
  return table;
}

Expr* table_(Arena& arena, std::string_view table, std::string_view db, std::string_view catalog,
             std::optional<bool> quoted, std::string_view alias) {
  Expr* table_alias =
      alias.empty() ? nullptr
                    : arena.make(exp::TableAlias, {{key::this_, to_identifier(arena, alias)}});
  // `quoted` governs the three name parts but is not passed on for the alias.
  return arena.make(exp::Table, {{key::this_, identifier_or_null(arena, table, quoted)},
                                 {key::db, identifier_or_null(arena, db, quoted)},
                                 {key::catalog, identifier_or_null(arena, catalog, quoted)},
                                 {key::alias, table_alias}});
}

Expr* to_column(Arena& arena, std::string_view sql_path, std::optional<bool> quoted) {
  std::vector<std::string_view> parts = split_dots(sql_path);
  // An unset `quoted` means unquoted here; it does not fall back to the check of the name that
  // to_identifier makes.
  bool force = quoted.value_or(false);
  auto ident = [&](std::string_view part) { return to_identifier(arena, part, force); };
  Expr* col = arena.make(exp::Column);
  // Only the first four parts fit a Column. For "a.b.c.d.e.f" they give catalog a, db b, table c
  // and this d, and the rest wrap it as Dot(Dot(column, e), f).
  size_t column_parts = std::min<size_t>(parts.size(), 4);
  ArgKey keys[] = {key::this_, key::table, key::db, key::catalog};
  for (size_t i = 0; i < column_parts; ++i) {
    std::string_view part = parts[column_parts - 1 - i];
    if (!part.empty()) col->set(keys[i], ident(part));
  }
  if (parts.size() <= 4) return col;
  // More than four parts guarantees at least two entries in the chain, the minimum Dot::build
  // accepts.
  std::vector<Expr*> chain{col};
  for (size_t i = 4; i < parts.size(); ++i) chain.push_back(ident(parts[i]));
  return Dot::build(arena, chain);
}

Expr* column(Arena& arena, Expr* col, std::string_view table, std::string_view db,
             std::string_view catalog, std::optional<bool> quoted) {
  return arena.make(exp::Column, {{key::this_, col},
                                  {key::table, identifier_or_null(arena, table, quoted)},
                                  {key::db, identifier_or_null(arena, db, quoted)},
                                  {key::catalog, identifier_or_null(arena, catalog, quoted)}});
}

Expr* column(Arena& arena, std::string_view col, std::string_view table, std::string_view db,
             std::string_view catalog, std::optional<bool> quoted) {
  // The column name goes through to_identifier even when empty, unlike the qualifiers, which are
  // left null.
  return column(arena, to_identifier(arena, col, quoted), table, db, catalog, quoted);
}

Expr* var(Arena& arena, std::string_view name) {
  if (name.empty()) throw ValueError("Cannot convert empty name into var.");
  return arena.make(exp::Var, {{key::this_, name}});
}

Expr* var(Arena& arena, const Expr* name_of) {
  if (name_of == nullptr) throw ValueError("Cannot convert empty name into var.");
  return arena.make(exp::Var, {{key::this_, name_of->name()}});
}

// `expression` must not be null. It is changed in place and returned, except in the last case,
// where a new Alias node becomes its parent; callers should go on with the returned pointer.
Expr* alias_(Arena& arena, Expr* expression, std::string_view alias, bool table,
             std::optional<bool> quoted, std::span<const std::string_view> columns) {
  Expr* name = alias.empty() ? nullptr : to_identifier(arena, alias, quoted);
  // Column names need a TableAlias to hold them, so passing any selects this form even when
  // `table` is false.
  if (table || !columns.empty()) {
    Expr* table_alias = arena.make(exp::TableAlias, {{key::this_, name}});
    expression->set(key::alias, table_alias);
    for (std::string_view c : columns)
      table_alias->append(key::columns, to_identifier(arena, c, quoted));
    return expression;
  }
  // A Window keeps its "alias" for named windows: wrap it instead.
  if (expression->cls()->has_arg_type(key::alias) && expression->cls()->name() != "Window") {
    expression->set(key::alias, name);
    return expression;
  }
  return arena.make(exp::Alias, {{key::this_, expression}, {key::alias, name}});
}

Expr* Literal::string(Arena& arena, std::string_view text) {
  return arena.make(exp::Literal, {{key::this_, text}, {key::is_string, true}});
}

Expr* Literal::number(Arena& arena, std::string_view text) {
  // A negative number becomes Neg(Literal(abs)), as the reference's to_py check makes it.
  if (auto magnitude = negative_magnitude(text)) {
    Expr* literal = arena.make(exp::Literal, {{key::this_, *magnitude}, {key::is_string, false}});
    return arena.make(exp::Neg, {{key::this_, literal}});
  }
  return arena.make(exp::Literal, {{key::this_, text}, {key::is_string, false}});
}

Expr* Literal::number(Arena& arena, long long value) {
  // Going through text avoids negating the value, so even the smallest long long works. For
  // example, -5 becomes "-5" and then Neg over the literal "5".
  return number(arena, std::to_string(value));
}

// Nests to the left: a, b, c become Dot(Dot(a, b), c).
Expr* Dot::build(Arena& arena, std::span<Expr* const> parts) {
  if (parts.size() < 2) throw ValueError("Dot requires >= 2 expressions.");
  Expr* result = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) {
    result = arena.make(exp::Dot, {{key::this_, result}, {key::expression, parts[i]}});
  }
  return result;
}

Expr* null(Arena& arena) { return arena.make(exp::Null); }
Expr* true_(Arena& arena) { return arena.make(exp::Boolean, {{key::this_, true}}); }
Expr* false_(Arena& arena) { return arena.make(exp::Boolean, {{key::this_, false}}); }

Expr* paren(Arena& arena, Expr* expression) {
  return arena.make(exp::Paren, {{key::this_, expression}});
}

Expr* and_(Arena& arena, std::span<Expr* const> conditions, bool wrap) {
  return combine(arena, conditions, exp::And, wrap);
}
Expr* or_(Arena& arena, std::span<Expr* const> conditions, bool wrap) {
  return combine(arena, conditions, exp::Or, wrap);
}
Expr* xor_(Arena& arena, std::span<Expr* const> conditions, bool wrap) {
  return combine(arena, conditions, exp::Xor, wrap);
}
Expr* and_(Arena& arena, std::initializer_list<Expr*> conditions, bool wrap) {
  // The span borrows the list's storage, which lasts for this call; combine copies out the
  // pointers it needs.
  return and_(arena, std::span<Expr* const>(conditions.begin(), conditions.size()), wrap);
}
Expr* or_(Arena& arena, std::initializer_list<Expr*> conditions, bool wrap) {
  return or_(arena, std::span<Expr* const>(conditions.begin(), conditions.size()), wrap);
}

Expr* not_(Arena& arena, Expr* condition) {
  // The parentheses make the negation cover the whole connector: Not over Or(a, b) holds
  // Paren(Or(a, b)), not a alone.
  return arena.make(exp::Not, {{key::this_, wrap_connector(arena, condition)}});
}

// Maps positional arguments onto the class's arg_types in their declared order, so that order
// decides which key each argument gets.
Expr* from_arg_list(Arena& arena, const NodeClass* cls, std::span<Expr* const> args) {
  auto types = cls->arg_types();
  std::vector<KeyedValue> init;
  // The emptiness test keeps size() - 1 from wrapping around. The last key collects the remaining
  // arguments as a list: with keys this and expressions, the arguments x, y, z give this = x and
  // expressions = [y, z].
  if (cls->is_var_len_args() && !types.empty()) {
    size_t fixed = types.size() - 1;
    for (size_t i = 0; i < fixed && i < args.size(); ++i) init.push_back({types[i].key, args[i]});
    // subspan requires an offset within the span, so too few arguments are handled apart; the last
    // key then still gets a list, an empty one.
    std::span<Expr* const> rest =
        args.size() > fixed ? args.subspan(fixed) : std::span<Expr* const>();
    init.push_back({types.back().key, Value::list_in(arena, rest)});
  } else {
    // Stops at the shorter of the two: keys without an argument are left out, and arguments beyond
    // the last key are not used.
    for (size_t i = 0; i < types.size() && i < args.size(); ++i) {
      init.push_back({types[i].key, args[i]});
    }
  }
  return arena.make(cls, init);
}

}  // namespace sqlkit
