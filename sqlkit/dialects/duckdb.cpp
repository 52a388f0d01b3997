/*
 * Defines the DuckDB dialect: settings edited from the generic dialect's, and factories for its
 * own parser and generator. The settings are built once, on first use, and each instance then
 * copies them.
 */
#include "sqlkit/dialects/duckdb.hpp"

#include "sqlkit/generator/dialects/duckdb.hpp"
#include "sqlkit/parser/dialects/duckdb.hpp"

namespace sqlkit {

const DialectSettings& DuckDB::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    s.null_ordering = NullOrdering::NULLS_ARE_LAST;
    s.supports_user_defined_types = true;
    s.safe_division = true;
    s.index_offset = 1;
    s.concat_coalesce = true;
    s.concat_ws_coalesce = true;
    s.supports_order_by_all = true;
    s.supports_limit_all = true;
    s.supports_fixed_size_arrays = true;
    s.strict_json_path_syntax = false;
    s.numbers_can_be_underscore_separated = true;
    s.uuid_is_string_type = false;
    s.normalization_strategy = NormalizationStrategy::CASE_INSENSITIVE;
    // Edits the inherited mapping entry by entry, as assigning a new table would drop its other
    // entries. Only this copy changes, not the generic dialect's.
    s.date_part_mapping.set("DAYOFWEEKISO", "ISODOW");
    s.date_part_mapping.erase("WEEKDAY");
    // Several keys share a value: "%:z" and "%-z" both give "%z", and eight of the "%f_" keys give
    // "%n". Turning the table round would therefore lose entries.
    s.own_inverse_time_mapping = {
        {"%e", "%-d"},     {"%:z", "%z"},      {"%-z", "%z"},      {"%f_zero", "%n"},
        {"%f_one", "%n"},  {"%f_two", "%n"},   {"%f_three", "%g"}, {"%f_four", "%n"},
        {"%f_five", "%n"}, {"%f_seven", "%n"}, {"%f_eight", "%n"}, {"%f_nine", "%n"},
    };
    return finish_settings(std::move(s), Tokenizer::for_dialect("duckdb"));
  }());
  return settings;
}

DuckDB::DuckDB() : Dialect("duckdb", class_settings(), Tokenizer::for_dialect("duckdb")) {}

std::unique_ptr<Parser> DuckDB::make_parser(ErrorLevel error_level, int error_message_context,
                                            int max_errors) const {
  // Passes the instance's settings, not class_settings(), so per-instance changes reach the
  // parser.
  return std::make_unique<DuckDBParser>(settings(), error_level, error_message_context, max_errors,
                                        &tokenizer());
}

std::unique_ptr<Generator> DuckDB::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<DuckDBGenerator>(settings(), options);
}

}  // namespace sqlkit
