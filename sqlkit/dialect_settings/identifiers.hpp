#pragma once
// How a dialect resolves and quotes identifiers, from its settings alone: the normalization of
// an Identifier node, whether a text holds case-sensitive characters, and whether an
// identifier may or must be quoted when generated.
#include <string>
#include <string_view>

#include "sqlkit/dialect_settings/settings.hpp"

namespace sqlkit {

class Expr;

// The generator's `identify` option: false, true, "safe" or "unsafe".
enum class Identify {
  NEVER,   // false: quote only what is quoted
  ALWAYS,  // true: quote every identifier but function names
  SAFE,    // "safe": quote only identifiers that stay the same identifier when quoted
  UNSAFE,  // "unsafe": quote only identifiers that would change meaning unquoted
};

// Normalizes an Identifier node in place the way the dialect resolves it: lower- or upper-cases
// its text unless the strategy is case-sensitive or the identifier is quoted (the
// case-insensitive strategies fold quoted ones too). Other nodes and null pass through.
Expr* normalize_identifier(const DialectSettings& settings, Expr* expression);

// The text `name` normalized as an identifier that is `quoted` or not.
std::string normalize_identifier_text(const DialectSettings& settings, std::string_view name,
                                      bool quoted);

// Whether `text` has a character that normalization would change: an upper-case one (a
// lower-case one under UPPERCASE); never under CASE_INSENSITIVE.
bool case_sensitive(const DialectSettings& settings, std::string_view text);

// Whether the generator may quote `identifier`, an Identifier node.
bool can_quote(const DialectSettings& settings, const Expr& identifier,
               Identify identify = Identify::SAFE);

// Sets an Identifier node's `quoted` flag: always when `identify`, else only when leaving it
// unquoted would be unsafe. Other nodes pass through.
Expr* quote_identifier(const DialectSettings& settings, Expr* expression, bool identify = true);

// Whether `name` is a plain identifier (a letter or underscore, then word characters).
bool is_safe_identifier(std::string_view name);

}  // namespace sqlkit
