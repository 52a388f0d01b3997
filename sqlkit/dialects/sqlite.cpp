/*
 * Defines SQLite directly on the base dialect's settings and creates the parser and generator that
 * work from them.
 */
#include "sqlkit/dialects/sqlite.hpp"

#include "sqlkit/generator/dialects/sqlite.hpp"
#include "sqlkit/parser/dialects/sqlite.hpp"

namespace sqlkit {

const DialectSettings& SQLite::class_settings() {
  // Built once, on first call, and never deleted, so the reference stays valid even during static
  // destruction.
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    s.normalization_strategy = NormalizationStrategy::CASE_INSENSITIVE;
    s.typed_division = true;
    // In SQLite 7 / 2 is 3 and 1 / 0 is NULL rather than an error.
    s.safe_division = true;
    // NOT NOT 5 is 1 in SQLite, so dropping the pair would change the value.
    s.safe_to_eliminate_double_negation = false;
    return finish_settings(std::move(s), Tokenizer::for_dialect("sqlite"));
  }());
  return settings;
}

SQLite::SQLite() : Dialect("sqlite", class_settings(), Tokenizer::for_dialect("sqlite")) {}

std::unique_ptr<Parser> SQLite::make_parser(ErrorLevel error_level, int error_message_context,
                                            int max_errors) const {
  return std::make_unique<SQLiteParser>(settings(), error_level, error_message_context, max_errors,
                                        &tokenizer());
}

std::unique_ptr<Generator> SQLite::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<SQLiteGenerator>(settings(), options);
}

}  // namespace sqlkit
