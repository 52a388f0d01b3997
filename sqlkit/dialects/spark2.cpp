/*
 * Derives Spark 2 from Hive and supplies the pivot column naming that Spark also uses. The naming
 * goes through the Spark generator and Spark settings, so this base class depends on its own
 * subclass at run time.
 */
#include "sqlkit/dialects/spark2.hpp"

#include "sqlkit/dialects/spark.hpp"
#include "sqlkit/generator/dialects/spark.hpp"
#include "sqlkit/generator/dialects/spark2.hpp"
#include "sqlkit/parser/dialects/spark2.hpp"

namespace sqlkit {

const DialectSettings& Spark2::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Hive::class_settings();
    s.alter_table_supports_cascade = false;
    // Replaces Hive's longer set of whitespace and control characters; Spark inherits the single
    // space through its copy.
    s.initcap_default_delimiter_chars = std::string(" ");  // a literal here trips GCC 12 -Wrestrict
    return finish_settings(std::move(s), Tokenizer::for_dialect("spark2"));
  }());
  return settings;
}

Spark2::Spark2() : Hive("spark2", class_settings(), Tokenizer::for_dialect("spark2")) {}

std::unique_ptr<Parser> Spark2::make_parser(ErrorLevel error_level, int error_message_context,
                                            int max_errors) const {
  auto parser = std::make_unique<Spark2Parser>(settings(), error_level, error_message_context,
                                               max_errors, &tokenizer());
  parser->set_pivot_name_renderer(&pivot_name_sql);
  return parser;
}

std::unique_ptr<Generator> Spark2::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<Spark2Generator>(settings(), options);
}

std::string Spark2::pivot_name_sql(const Expr* expression) {
  GeneratorOptions options;
  options.normalize_functions = NormalizeFunctions::LOWER;
  // Spark's settings are built from Spark2's, so this must not run while either class_settings()
  // is still initializing, or the static would be re-entered.
  return SparkGenerator(Spark::class_settings(), options).generate(expression);
}

}  // namespace sqlkit
