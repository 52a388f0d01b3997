/*
 * Builds the Spark dialect on top of Spark2: its settings are a copy of Spark2's with a few flags
 * turned on, and its parser and generator are created against those settings.
 */
#include "sqlkit/dialects/spark.hpp"

#include "sqlkit/generator/dialects/spark.hpp"
#include "sqlkit/parser/dialects/spark.hpp"

namespace sqlkit {

const DialectSettings& Spark::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    // A copy, so the edits leave Spark2's shared settings alone; the call also builds Spark2's
    // settings first if needed.
    DialectSettings s = Spark2::class_settings();
    s.supports_order_by_all = true;
    s.supports_limit_all = true;
    s.supports_null_type = true;
    s.array_funcs_propagates_nulls = true;
    return finish_settings(std::move(s), Tokenizer::for_dialect("spark"));
  }());
  return settings;
}

Spark::Spark() : Spark2("spark", class_settings(), Tokenizer::for_dialect("spark")) {}

std::unique_ptr<Parser> Spark::make_parser(ErrorLevel error_level, int error_message_context,
                                           int max_errors) const {
  auto parser = std::make_unique<SparkParser>(settings(), error_level, error_message_context,
                                              max_errors, &tokenizer());
  // The renderer is inherited from Spark2, so both dialects name pivot columns alike.
  parser->set_pivot_name_renderer(&pivot_name_sql);
  return parser;
}

std::unique_ptr<Generator> Spark::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<SparkGenerator>(settings(), options);
}

}  // namespace sqlkit
