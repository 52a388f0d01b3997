/*
 * Builds MySQL's settings and makes its parser and generator. The first call to class_settings
 * copies Dialect's settings, edits and finishes the copy, and later calls return the same object.
 * Presto takes its time format and time mapping from here, so a change to either reaches it too.
 */
#include "sqlkit/dialects/mysql.hpp"

#include "sqlkit/generator/dialects/mysql.hpp"
#include "sqlkit/parser/dialects/mysql.hpp"

namespace sqlkit {

const DialectSettings& MySQL::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    s.promote_to_inferred_datetime_type = true;
    s.identifiers_can_start_with_digit = true;
    // Case-sensitive as MySQL is on Linux; "mysql, normalization_strategy = lowercase" for
    // MacOS and Windows servers.
    s.normalization_strategy = NormalizationStrategy::CASE_SENSITIVE;
    s.time_format = "'%Y-%m-%d %T'";
    s.dpipe_is_string_concat = false;
    s.supports_user_defined_types = false;
    s.safe_division = true;
    // NOT NOT 5 is 1 in MySQL, so dropping the pair would change the value.
    s.safe_to_eliminate_double_negation = false;
    // One NULL argument makes LEAST or GREATEST return NULL.
    s.least_greatest_ignores_nulls = false;
    s.time_mapping = mysql_time_mapping();
    // Added to the units already copied from Dialect, not put in their place.
    for (const char* unit : {"SECOND_MICROSECOND", "MINUTE_MICROSECOND", "MINUTE_SECOND",
                             "HOUR_MICROSECOND", "HOUR_SECOND", "HOUR_MINUTE", "DAY_MICROSECOND",
                             "DAY_SECOND", "DAY_MINUTE", "DAY_HOUR", "YEAR_MONTH"}) {
      s.valid_interval_units.insert(unit);
    }
    // Runs last so that it sees all the edits above.
    return finish_settings(std::move(s), Tokenizer::for_dialect("mysql"));
  }());
  return settings;
}

MySQL::MySQL() : Dialect("mysql", class_settings(), Tokenizer::for_dialect("mysql")) {}

std::unique_ptr<Parser> MySQL::make_parser(ErrorLevel error_level, int error_message_context,
                                           int max_errors) const {
  return std::make_unique<MySQLParser>(settings(), error_level, error_message_context, max_errors,
                                       &tokenizer());
}

std::unique_ptr<Generator> MySQL::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<MySQLGenerator>(settings(), options);
}

}  // namespace sqlkit
