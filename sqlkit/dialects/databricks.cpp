/*
 * Defines the Databricks dialect as Spark's settings with two overrides, plus factories for its
 * own parser and generator.
 */
#include "sqlkit/dialects/databricks.hpp"

#include "sqlkit/generator/dialects/databricks.hpp"
#include "sqlkit/parser/dialects/databricks.hpp"

namespace sqlkit {

const DialectSettings& Databricks::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    // A change to Spark's settings reaches this class unless overridden below. Finishing runs
    // again so that derived values follow this class's own tokenizer.
    DialectSettings s = Spark::class_settings();
    s.safe_division = false;
    s.copy_params_are_csv = false;
    return finish_settings(std::move(s), Tokenizer::for_dialect("databricks"));
  }());
  return settings;
}

Databricks::Databricks()
    : Spark("databricks", class_settings(), Tokenizer::for_dialect("databricks")) {}

std::unique_ptr<Parser> Databricks::make_parser(ErrorLevel error_level, int error_message_context,
                                                int max_errors) const {
  auto parser = std::make_unique<DatabricksParser>(settings(), error_level, error_message_context,
                                                   max_errors, &tokenizer());
  // Installed after construction and before the parser is handed out, so code that builds a
  // DatabricksParser by other means bypasses this step.
  parser->set_pivot_name_renderer(&pivot_name_sql);
  return parser;
}

std::unique_ptr<Generator> Databricks::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<DatabricksGenerator>(settings(), options);
}

}  // namespace sqlkit
