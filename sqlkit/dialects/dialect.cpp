/*
 * Implements the state and shared behaviour of dialect objects. Each instance owns a copy of its
 * settings and points to a tokenizer; the identifier methods pass those settings to free
 * functions.
 */
#include "sqlkit/dialects/dialect.hpp"

#include <atomic>
#include <typeinfo>
#include <utility>

namespace sqlkit {

// The generic dialect's settings are the generator's defaults.
const DialectSettings& Dialect::class_settings() { return default_dialect_settings(); }

Dialect::Dialect() : Dialect("", class_settings(), Tokenizer::for_dialect("")) {}

Dialect::Dialect(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
    : name_(std::move(name)), settings_(settings), tokenizer_(&tokenizer) {
  static std::atomic<uint64_t> instances{0};
  // The increment is atomic, so instances made on different threads get distinct serials, starting
  // at 1.
  serial_ = ++instances;
}

DialectSettings Dialect::finish_settings(DialectSettings settings, const Tokenizer& tokenizer) {
  derive_settings(settings, tokenizer, /*is_generic_dialect=*/false);
  return settings;
}

std::vector<Token> Dialect::tokenize(std::string_view sql) const {
  return tokenizer_->tokenize(sql);
}

Expr* Dialect::normalize_identifier(Expr* expression) const {
  // The qualifier is required: inside the class, the unqualified name finds this member and hides
  // the free function.
  return sqlkit::normalize_identifier(settings_, expression);
}

bool Dialect::case_sensitive(std::string_view text) const {
  return sqlkit::case_sensitive(settings_, text);
}

bool Dialect::can_quote(const Expr& identifier, Identify identify) const {
  return sqlkit::can_quote(settings_, identifier, identify);
}

Expr* Dialect::quote_identifier(Expr* expression, bool identify) const {
  return sqlkit::quote_identifier(settings_, expression, identify);
}

// The exact dynamic type counts: a Doris does not equal a MySQL, though it derives from it.
bool Dialect::operator==(const Dialect& other) const { return typeid(*this) == typeid(other); }

}  // namespace sqlkit
