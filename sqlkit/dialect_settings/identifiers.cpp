/*
 * Applies a dialect's case and quoting rules to identifiers, reading only the settings, the text
 * and, for nodes, the quoted flag and the parent. Normalizing a node passes its text and flag to
 * the text version and writes the result back. Quoting asks can_quote, which looks at the flag,
 * the parent and the identify mode, and falls back on the case and character checks only for SAFE
 * and UNSAFE. Node edits are made in place and return the pointer they were given.
 */
#include "sqlkit/dialect_settings/identifiers.hpp"

#include "sqlkit/dialect_settings/unicode_case.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

bool folds_quoted(NormalizationStrategy strategy) {
  return strategy == NormalizationStrategy::CASE_INSENSITIVE ||
         strategy == NormalizationStrategy::CASE_INSENSITIVE_UPPERCASE;
}

bool folds_upper(NormalizationStrategy strategy) {
  return strategy == NormalizationStrategy::UPPERCASE ||
         strategy == NormalizationStrategy::CASE_INSENSITIVE_UPPERCASE;
}

bool is_identifier(const Expr* expression) {
  return expression != nullptr && expression->is(exp::Identifier);
}

bool is_quoted(const Expr& identifier) { return identifier.arg(key::quoted).truthy(); }

}  // namespace

std::string normalize_identifier_text(const DialectSettings& settings, std::string_view name,
                                      bool quoted) {
  NormalizationStrategy strategy = settings.normalization_strategy;
  // A quoted name keeps its case except under the two case-insensitive strategies: with UPPERCASE,
  // FoO becomes FOO but quoted FoO stays as it is.
  if (strategy == NormalizationStrategy::CASE_SENSITIVE || (quoted && !folds_quoted(strategy))) {
    return std::string(name);
  }
  return folds_upper(strategy) ? unicode::upper(name) : unicode::lower(name);
}

Expr* normalize_identifier(const DialectSettings& settings, Expr* expression) {
  if (!is_identifier(expression)) return expression;
  std::string_view text = expression->text(key::this_);
  std::string normalized = normalize_identifier_text(settings, text, is_quoted(*expression));
  // The node is written only when folding changed something. The normalized text is a separate
  // string, so the view is no longer needed once set runs.
  if (normalized != text) expression->set(key::this_, normalized);
  return expression;
}

bool case_sensitive(const DialectSettings& settings, std::string_view text) {
  switch (settings.normalization_strategy) {
    case NormalizationStrategy::CASE_INSENSITIVE:
      return false;
    case NormalizationStrategy::UPPERCASE:
      // Unquoted text folds to upper case here, so a lower-case letter is what quoting would
      // preserve.
      return unicode::has_lower(text);
    default:
      return unicode::has_upper(text);
  }
}

bool is_safe_identifier(std::string_view name) {
  // ^[_a-zA-Z][\w]*$, where $ also matches before one final newline.
  if (!name.empty() && name.back() == '\n') name.remove_suffix(1);
  if (name.empty()) return false;
  char first = name.front();
  if (!(first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
    return false;
  }
  // The first character was checked as one ASCII byte, so decoding starts at offset 1. The loop
  // has no step of its own because next_code_point moves the offset.
  for (std::size_t offset = 1; offset < name.size();) {
    if (!unicode::is_word_char(unicode::next_code_point(name, offset))) return false;
  }
  return true;
}

bool can_quote(const DialectSettings& settings, const Expr& identifier, Identify identify) {
  // The order of these checks decides the result: an existing quote wins over the pseudocolumn
  // rule and over NEVER, and a function parent wins over ALWAYS.
  if (is_quoted(identifier)) return true;
  const Expr* parent = identifier.parent();
  if (!settings.quotes_pseudocolumns && parent != nullptr && parent->is(exp::Pseudocolumn)) {
    return false;
  }
  if (identify == Identify::NEVER) return false;
  if (parent != nullptr && parent->is(exp::Func)) return false;
  if (identify == Identify::ALWAYS) return true;
  std::string_view text = identifier.text(key::this_);
  bool is_safe = !case_sensitive(settings, text) && is_safe_identifier(text);
  // SAFE and UNSAFE are exact opposites. Under LOWERCASE, Foo holds an upper-case letter, so
  // is_safe is false: SAFE leaves it bare and UNSAFE quotes it.
  return identify == Identify::SAFE ? is_safe : !is_safe;
}

Expr* quote_identifier(const DialectSettings& settings, Expr* expression, bool identify) {
  if (!is_identifier(expression)) return expression;
  bool quoted = can_quote(settings, *expression, identify ? Identify::ALWAYS : Identify::UNSAFE);
  expression->set(key::quoted, quoted);
  return expression;
}

}  // namespace sqlkit
