/*
 * Declares the Spark dialect as a Spark2 that swaps in its own settings, parser and generator.
 */
#pragma once
// Apache Spark 3 and later.
#include <string>
#include <utility>

#include "sqlkit/dialects/spark2.hpp"

namespace sqlkit {

class Spark : public Spark2 {
 public:
  Spark();
  // Spark2's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

  // Default arguments follow the static type of the caller's pointer, so these should match the
  // base declaration.
  std::unique_ptr<Parser> make_parser(ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                                      int error_message_context = kErrorMessageContextDefault,
                                      int max_errors = 3) const override;
  std::unique_ptr<Generator> make_generator(const GeneratorOptions& options = {}) const override;

 protected:
  // Lets a subclass supply its own name, settings and tokenizer.
  Spark(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Spark2(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
