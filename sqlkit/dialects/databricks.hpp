/*
 * Declares a Spark subclass that supplies its own settings, parser and generator and adds no data
 * members.
 */
#pragma once
// Databricks, a Spark variant.
#include <string>
#include <utility>

#include "sqlkit/dialects/spark.hpp"

namespace sqlkit {

class Databricks : public Spark {
 public:
  Databricks();
  // Spark's settings with this dialect's edits, finished.
  static const DialectSettings& class_settings();

  // Default arguments come from the static type of the call, so they should stay equal to
  // Dialect's.
  std::unique_ptr<Parser> make_parser(ErrorLevel error_level = ErrorLevel::IMMEDIATE,
                                      int error_message_context = kErrorMessageContextDefault,
                                      int max_errors = 3) const override;
  std::unique_ptr<Generator> make_generator(const GeneratorOptions& options = {}) const override;

 protected:
  // The tokenizer is kept by pointer and must outlive the object.
  Databricks(std::string name, const DialectSettings& settings, const Tokenizer& tokenizer)
      : Spark(std::move(name), settings, tokenizer) {}
};

}  // namespace sqlkit
