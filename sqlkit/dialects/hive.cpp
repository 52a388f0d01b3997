/*
 * Builds Hive's settings and makes the dialect's parser and generator. The settings are edited and
 * finished once, on the first call, from a copy of Dialect's, and the constructor passes that
 * shared object to the base. The two make functions read settings() instead, so an instance
 * configured with its own settings hands those on.
 */
#include "sqlkit/dialects/hive.hpp"

#include "sqlkit/generator/dialects/hive.hpp"
#include "sqlkit/parser/dialects/hive.hpp"

namespace sqlkit {

const DialectSettings& Hive::class_settings() {
  // Allocated and never freed, so references to the settings hold even while other statics are
  // destroyed at exit.
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    s.alias_post_tablesample = true;
    s.identifiers_can_start_with_digit = true;
    s.supports_user_defined_types = false;
    s.safe_division = true;
    s.concat_ws_coalesce = true;
    s.array_agg_includes_nulls = std::nullopt;
    // Without a group argument the match yields the first capture group, not the whole match.
    s.regexp_extract_default_group = 1;
    s.alter_table_supports_cascade = true;
    s.json_path_dash_is_var = true;
    s.normalization_strategy = NormalizationStrategy::CASE_INSENSITIVE;
    s.initcap_default_delimiter_chars = " \t\n\r\f\v\x1c\x1d\x1e\x1f";
    // Letter case and length both count: MM is the month, mm the minute, and a single M drops the
    // zero padding. The date_format below thus reads as %Y-%m-%d.
    s.time_mapping = {
        {"y", "%Y"},    {"Y", "%Y"},   {"YYYY", "%Y"},   {"yyyy", "%Y"}, {"YY", "%y"}, {"yy", "%y"},
        {"MMMM", "%B"}, {"MMM", "%b"}, {"MM", "%m"},     {"M", "%-m"},   {"dd", "%d"}, {"d", "%-d"},
        {"HH", "%H"},   {"H", "%-H"},  {"hh", "%I"},     {"h", "%-I"},   {"mm", "%M"}, {"m", "%-M"},
        {"ss", "%S"},   {"s", "%-S"},  {"SSSSSS", "%f"}, {"a", "%p"},    {"DD", "%j"}, {"D", "%-j"},
        {"E", "%a"},    {"EE", "%a"},  {"EEE", "%a"},    {"EEEE", "%A"}, {"z", "%Z"},  {"Z", "%z"},
    };
    // The single quotes are part of each value.
    s.date_format = "'yyyy-MM-dd'";
    s.dateint_format = "'yyyyMMdd'";
    s.time_format = "'yyyy-MM-dd HH:mm:ss'";
    return finish_settings(std::move(s), Tokenizer::for_dialect("hive"));
  }());
  return settings;
}

Hive::Hive() : Dialect("hive", class_settings(), Tokenizer::for_dialect("hive")) {}

std::unique_ptr<Parser> Hive::make_parser(ErrorLevel error_level, int error_message_context,
                                          int max_errors) const {
  return std::make_unique<HiveParser>(settings(), error_level, error_message_context, max_errors,
                                      &tokenizer());
}

std::unique_ptr<Generator> Hive::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<HiveGenerator>(settings(), options);
}

}  // namespace sqlkit
