/*
 * Builds Redshift's settings from Postgres's rather than from Dialect's, and makes its own parser
 * and generator.
 */
#include "sqlkit/dialects/redshift.hpp"

#include "sqlkit/generator/dialects/redshift.hpp"
#include "sqlkit/parser/dialects/redshift.hpp"

namespace sqlkit {

const DialectSettings& Redshift::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Postgres::class_settings();
    s.normalization_strategy = NormalizationStrategy::CASE_INSENSITIVE;
    s.supports_user_defined_types = false;
    // Undoes the 1 inherited from Postgres: arrays count from 0 here.
    s.index_offset = 0;
    s.copy_params_are_csv = false;
    s.hex_lowercase = true;
    s.has_distinct_array_constructors = true;
    s.coalesce_comparison_non_standard = true;
    s.regexp_extract_position_overflow_returns_null = false;
    s.array_funcs_propagates_nulls = true;
    s.time_format = "'YYYY-MM-DD HH24:MI:SS'";
    // Added to the inherited Postgres table, which has the month names only as TMMon and TMMonth.
    s.time_mapping.set("MON", "%b");
    s.time_mapping.set("MONTH", "%B");
    // The copy was already finished for Postgres, so it is finished again with these edits and
    // this tokenizer.
    return finish_settings(std::move(s), Tokenizer::for_dialect("redshift"));
  }());
  return settings;
}

// Going through the Postgres constructor makes every Redshift a Postgres as well, under its own
// name.
Redshift::Redshift() : Postgres("redshift", class_settings(), Tokenizer::for_dialect("redshift")) {}

std::unique_ptr<Parser> Redshift::make_parser(ErrorLevel error_level, int error_message_context,
                                              int max_errors) const {
  return std::make_unique<RedshiftParser>(settings(), error_level, error_message_context,
                                          max_errors, &tokenizer());
}

std::unique_ptr<Generator> Redshift::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<RedshiftGenerator>(settings(), options);
}

}  // namespace sqlkit
