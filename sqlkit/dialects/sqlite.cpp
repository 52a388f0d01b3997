#include "sqlkit/dialects/sqlite.hpp"

namespace sqlkit {

const DialectSettings& SQLite::class_settings() {
  static const DialectSettings settings = [] {
    DialectSettings s = Dialect::class_settings();
    s.normalization_strategy = NormalizationStrategy::CASE_INSENSITIVE;
    s.typed_division = true;
    s.safe_division = true;
    s.safe_to_eliminate_double_negation = false;
    return finish_settings(std::move(s), Tokenizer::for_dialect("sqlite"));
  }();
  return settings;
}

SQLite::SQLite() : Dialect("sqlite", class_settings(), Tokenizer::for_dialect("sqlite")) {}

}  // namespace sqlkit
