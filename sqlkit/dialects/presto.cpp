/*
 * Builds Presto's settings and makes its parser and generator. On first use it copies Dialect's
 * settings, takes the time format and time mapping from MySQL's finished settings, then finishes
 * the result with Presto's tokenizer.
 */
#include "sqlkit/dialects/presto.hpp"

#include "sqlkit/generator/dialects/presto.hpp"
#include "sqlkit/parser/dialects/presto.hpp"

#include "sqlkit/dialects/mysql.hpp"

namespace sqlkit {

const DialectSettings& Presto::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    s.index_offset = 1;
    // NULLs come last in both ascending and descending order.
    s.null_ordering = NullOrdering::NULLS_ARE_LAST;
    // This builds MySQL's settings if nothing has yet. MySQL's initialiser must therefore not ask
    // for Presto's, or the two statics would wait on each other.
    s.time_format = MySQL::class_settings().time_format;
    s.strict_string_concat = true;
    s.typed_division = true;
    s.tablesample_size_is_percent = true;
    s.log_base_first = std::nullopt;
    s.supports_limit_all = true;
    s.supports_values_default = false;
    s.least_greatest_ignores_nulls = false;
    s.uuid_is_string_type = false;
    // Presto's MySQL-compatible date functions take MySQL's format codes.
    s.time_mapping = MySQL::class_settings().time_mapping;
    s.normalization_strategy = NormalizationStrategy::CASE_INSENSITIVE;
    // Lets a settings string name this option, as in "presto,
    // variant_extract_is_json_extract=false".
    s.supported_settings.insert("variant_extract_is_json_extract");
    return finish_settings(std::move(s), Tokenizer::for_dialect("presto"));
  }());
  return settings;
}

Presto::Presto() : Dialect("presto", class_settings(), Tokenizer::for_dialect("presto")) {}

std::unique_ptr<Parser> Presto::make_parser(ErrorLevel error_level, int error_message_context,
                                            int max_errors) const {
  return std::make_unique<PrestoParser>(settings(), error_level, error_message_context, max_errors,
                                        &tokenizer());
}

std::unique_ptr<Generator> Presto::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<PrestoGenerator>(settings(), options);
}

}  // namespace sqlkit
