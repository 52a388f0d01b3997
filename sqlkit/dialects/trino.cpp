/*
 * Defines Trino as Presto with three settings changed and its own parser and generator.
 */
#include "sqlkit/dialects/trino.hpp"

#include "sqlkit/generator/dialects/trino.hpp"
#include "sqlkit/parser/dialects/trino.hpp"

namespace sqlkit {

const DialectSettings& Trino::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    // Starts from Presto's finished settings, so entries not touched here, such as
    // supported_settings, carry over.
    DialectSettings s = Presto::class_settings();
    s.supports_user_defined_types = false;
    // Trino writes LOG(base, value), so LOG(2, 8) is 3.
    s.log_base_first = true;
    // CONCAT_WS skips NULL values here instead of returning NULL.
    s.concat_ws_coalesce = true;
    return finish_settings(std::move(s), Tokenizer::for_dialect("trino"));
  }());
  return settings;
}

Trino::Trino() : Presto("trino", class_settings(), Tokenizer::for_dialect("trino")) {}

std::unique_ptr<Parser> Trino::make_parser(ErrorLevel error_level, int error_message_context,
                                           int max_errors) const {
  return std::make_unique<TrinoParser>(settings(), error_level, error_message_context, max_errors,
                                       &tokenizer());
}

std::unique_ptr<Generator> Trino::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<TrinoGenerator>(settings(), options);
}

}  // namespace sqlkit
