/*
 * Builds Oracle's settings and makes its parser and generator. One shared settings object is
 * copied from Dialect's, edited and finished on first use. The constructor gives it to the base
 * with the tokenizer kept under "oracle", and both make functions pass on whatever settings the
 * instance holds.
 */
#include "sqlkit/dialects/oracle.hpp"

#include "sqlkit/generator/dialects/oracle.hpp"
#include "sqlkit/parser/dialects/oracle.hpp"

namespace sqlkit {

const DialectSettings& Oracle::class_settings() {
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    s.alias_post_tablesample = true;
    // SAMPLE (10) means ten percent of the rows, not ten rows.
    s.tablesample_size_is_percent = true;
    // NULLs sort last in ascending order and first in descending order.
    s.null_ordering = NullOrdering::NULLS_ARE_LARGE;
    s.on_condition_empty_before_error = false;
    s.alter_table_add_required_for_each_column = false;
    s.disables_alias_ref_expansion = true;
    s.normalization_strategy = NormalizationStrategy::UPPERCASE;
    // HH and HH12 are both the 12-hour clock; only HH24 gives %H. YYYY-MM-DD HH24:MI reads as
    // %Y-%m-%d %H:%M.
    s.time_mapping = {
        {"D", "%u"},     {"DAY", "%A"},  {"DD", "%d"}, {"DDD", "%j"}, {"DY", "%a"},   {"HH", "%I"},
        {"HH12", "%I"},  {"HH24", "%H"}, {"IW", "%V"}, {"MI", "%M"},  {"MM", "%m"},   {"MON", "%b"},
        {"MONTH", "%B"}, {"SS", "%S"},   {"WW", "%W"}, {"YY", "%y"},  {"YYYY", "%Y"}, {"FF6", "%f"},
    };
    s.pseudocolumns = {"ROWNUM", "ROWID", "OBJECT_ID", "OBJECT_VALUE", "LEVEL"};
    // `WHERE "ROWNUM" = ...` does not work where `WHERE ROWNUM = ...` does.
    s.quotes_pseudocolumns = false;
    return finish_settings(std::move(s), Tokenizer::for_dialect("oracle"));
  }());
  return settings;
}

Oracle::Oracle() : Dialect("oracle", class_settings(), Tokenizer::for_dialect("oracle")) {}

std::unique_ptr<Parser> Oracle::make_parser(ErrorLevel error_level, int error_message_context,
                                            int max_errors) const {
  return std::make_unique<OracleParser>(settings(), error_level, error_message_context, max_errors,
                                        &tokenizer());
}

std::unique_ptr<Generator> Oracle::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<OracleGenerator>(settings(), options);
}

}  // namespace sqlkit
