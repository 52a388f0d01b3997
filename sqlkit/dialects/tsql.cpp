/*
 * Defines T-SQL on the base dialect's settings and creates its parser and generator. Most of the
 * work is in two tables: date part aliases, which are added to the inherited ones, and time
 * formats, which replace them.
 */
#include "sqlkit/dialects/tsql.hpp"

#include "sqlkit/generator/dialects/tsql.hpp"
#include "sqlkit/parser/dialects/tsql.hpp"

namespace sqlkit {

const DialectSettings& TSQL::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    // T-SQL writes LOG(value, base), so LOG(8, 2) is 3.
    s.log_base_first = false;
    s.typed_division = true;
    // T-SQL's CONCAT treats NULL as an empty string: CONCAT('a', NULL) is 'a'.
    s.concat_coalesce = true;
    s.concat_ws_coalesce = true;
    s.normalization_strategy = NormalizationStrategy::CASE_INSENSITIVE;
    s.alter_table_add_required_for_each_column = false;
    // The inner single quotes are part of the value, which is a complete SQL string literal.
    s.time_format = "'yyyy-mm-dd hh:mm:ss'";
    // Set one by one so that the parts copied from the base dialect survive. Y means day of year
    // here, not year.
    for (const auto& [alias, part] : TextMap{{"QQ", "QUARTER"},
                                             {"M", "MONTH"},
                                             {"Y", "DAYOFYEAR"},
                                             {"WW", "WEEK"},
                                             {"N", "MINUTE"},
                                             {"SS", "SECOND"},
                                             {"MCS", "MICROSECOND"},
                                             {"TZOFFSET", "TIMEZONE_MINUTE"},
                                             {"TZ", "TIMEZONE_MINUTE"},
                                             {"ISO_WEEK", "WEEKISO"},
                                             {"ISOWK", "WEEKISO"},
                                             {"ISOWW", "WEEKISO"}}) {
      s.date_part_mapping.set(alias, part);
    }
    // Keys are case-sensitive: MM is the month and mm the minute. Where keys share a value the
    // inverse keeps the last one, so the closing yyyy and yy entries decide how "%Y" and "%y" are
    // written back; moving them up would give YYYY and YY.
    s.time_mapping = {
        {"year", "%Y"},   {"dayofyear", "%j"}, {"day", "%d"},      {"dy", "%d"},
        {"y", "%Y"},      {"week", "%W"},      {"ww", "%W"},       {"wk", "%W"},
        {"isowk", "%V"},  {"isoww", "%V"},     {"iso_week", "%V"}, {"hour", "%h"},
        {"hh", "%I"},     {"minute", "%M"},    {"mi", "%M"},       {"n", "%M"},
        {"second", "%S"}, {"ss", "%S"},        {"s", "%-S"},       {"millisecond", "%f"},
        {"ms", "%f"},     {"weekday", "%w"},   {"dw", "%w"},       {"month", "%m"},
        {"mm", "%M"},     {"m", "%-M"},        {"Y", "%Y"},        {"YYYY", "%Y"},
        {"YY", "%y"},     {"MMMM", "%B"},      {"MMM", "%b"},      {"MM", "%m"},
        {"M", "%-m"},     {"dddd", "%A"},      {"dd", "%d"},       {"d", "%-d"},
        {"HH", "%H"},     {"H", "%-H"},        {"h", "%-I"},       {"ffffff", "%f"},
        {"yyyy", "%Y"},   {"yy", "%y"},
    };
    return finish_settings(std::move(s), Tokenizer::for_dialect("tsql"));
  }());
  return settings;
}

TSQL::TSQL() : Dialect("tsql", class_settings(), Tokenizer::for_dialect("tsql")) {}

std::unique_ptr<Parser> TSQL::make_parser(ErrorLevel error_level, int error_message_context,
                                          int max_errors) const {
  return std::make_unique<TSQLParser>(settings(), error_level, error_message_context, max_errors,
                                      &tokenizer());
}

std::unique_ptr<Generator> TSQL::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<TSQLGenerator>(settings(), options);
}

}  // namespace sqlkit
