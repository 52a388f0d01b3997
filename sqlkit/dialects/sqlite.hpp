/*
 * Declares the SQLite dialect, which replaces the base settings, parser and generator.
 */
#pragma once
// SQLite: identifiers case-insensitive, quoted or not.
#include <string>
#include <utility>

#include "sqlkit/dialects/dialect.hpp"

namespace sqlkit {

class SQLite : public Dialect {
 public:
  SQLite();
  // Dialect's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

  std::unique_ptr<Parser> make_parser(ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                                      int error_message_context = kErrorMessageContextDefault,
                                      int max_errors = 3) const override;
  // The default argument is bound by the caller's static type, not by the override that runs.
  std::unique_ptr<Generator> make_generator(const GeneratorOptions& options = {}) const override;

 protected:
  // For subclasses that keep this behaviour under another name, with settings and a tokenizer of
  // their own.
  SQLite(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Dialect(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
