/*
 * Declares the Trino dialect, a Presto with its own settings, parser and generator.
 */
#pragma once
// Trino, the Presto fork.
#include <string>
#include <utility>

#include "sqlkit/dialects/presto.hpp"

namespace sqlkit {

class Trino : public Presto {
 public:
  Trino();
  // Presto's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

  // Calls through a base pointer use the base's default arguments, so keep these equal to it.
  std::unique_ptr<Parser> make_parser(ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                                      int error_message_context = kErrorMessageContextDefault,
                                      int max_errors = 3) const override;
  std::unique_ptr<Generator> make_generator(const GeneratorOptions& options = {}) const override;

 protected:
  // Passes a subclass's name, settings and tokenizer straight up to Presto.
  Trino(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Presto(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
