/*
 * Builds Postgres's settings and makes its parser and generator. The settings are a copy of
 * Dialect's, edited and finished once, then shared. Redshift copies the finished result, so an
 * edit here also changes Redshift unless that class sets the same member again.
 */
#include "sqlkit/dialects/postgres.hpp"

#include "sqlkit/generator/dialects/postgres.hpp"
#include "sqlkit/parser/dialects/postgres.hpp"

namespace sqlkit {

const DialectSettings& Postgres::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    // Array subscripts count from 1, so the first element is a[1].
    s.index_offset = 1;
    // Dividing two integers gives an integer: 7 / 2 is 3.
    s.typed_division = true;
    // CONCAT('a', NULL) is 'a', not NULL.
    s.concat_coalesce = true;
    s.concat_ws_coalesce = true;
    s.null_ordering = NullOrdering::NULLS_ARE_LARGE;
    s.supports_limit_all = true;
    s.time_format = "'YYYY-MM-DD HH24:MI:SS'";
    s.tablesample_size_is_percent = true;
    // SELECT t FROM t is valid and gives the whole row.
    s.tables_referenceable_as_columns = true;
    s.default_functions_column_names = {{"ExplodingGenerateSeries", {"generate_series"}}};
    // An FM prefix drops the padding, as DD is %d but FMDD is %-d. Many codes are listed in both
    // cases because the keys are spelled out one by one.
    s.time_mapping = {
        {"d", "%u"},       {"D", "%u"},     {"dd", "%d"},     {"DD", "%d"},      {"ddd", "%j"},
        {"DDD", "%j"},     {"FMDD", "%-d"}, {"FMDDD", "%-j"}, {"FMHH12", "%-I"}, {"FMHH24", "%-H"},
        {"FMMI", "%-M"},   {"FMMM", "%-m"}, {"FMSS", "%-S"},  {"HH12", "%I"},    {"HH24", "%H"},
        {"mi", "%M"},      {"MI", "%M"},    {"mm", "%m"},     {"MM", "%m"},      {"OF", "%z"},
        {"ss", "%S"},      {"SS", "%S"},    {"TMDay", "%A"},  {"TMDy", "%a"},    {"TMMon", "%b"},
        {"TMMonth", "%B"}, {"TZ", "%Z"},    {"US", "%f"},     {"ww", "%U"},      {"WW", "%U"},
        {"yy", "%y"},      {"YY", "%y"},    {"yyyy", "%Y"},   {"YYYY", "%Y"},
    };
    return finish_settings(std::move(s), Tokenizer::for_dialect("postgres"));
  }());
  return settings;
}

Postgres::Postgres() : Dialect("postgres", class_settings(), Tokenizer::for_dialect("postgres")) {}

std::unique_ptr<Parser> Postgres::make_parser(ErrorLevel error_level, int error_message_context,
                                              int max_errors) const {
  return std::make_unique<PostgresParser>(settings(), error_level, error_message_context,
                                          max_errors, &tokenizer());
}

std::unique_ptr<Generator> Postgres::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<PostgresGenerator>(settings(), options);
}

}  // namespace sqlkit
