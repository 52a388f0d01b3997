/*
 * Builds ClickHouse's settings by copying the generic dialect's and overriding fields. The result
 * is made once and shared by the class, and the constructor hands it to Dialect along with the
 * ClickHouse tokenizer.
 */
#include "sqlkit/dialects/clickhouse.hpp"

#include "sqlkit/generator/dialects/clickhouse.hpp"
#include "sqlkit/parser/dialects/clickhouse.hpp"

namespace sqlkit {

const DialectSettings& ClickHouse::class_settings() {
  // Allocated once and never deleted, so the reference stays valid even while other statics are
  // destroyed at exit.
  static const DialectSettings& settings = *new DialectSettings([] {
    DialectSettings s = Dialect::class_settings();
    s.index_offset = 1;
    s.normalize_functions = NormalizeFunctions::NONE;
    s.null_ordering = NullOrdering::NULLS_ARE_LAST;
    s.supports_user_defined_types = false;
    s.safe_division = true;
    s.log_base_first = std::nullopt;
    s.force_early_alias_ref_expansion = true;
    s.preserve_original_names = true;
    s.numbers_can_be_underscore_separated = true;
    s.identifiers_can_start_with_digit = true;
    s.hex_string_is_integer_type = true;
    s.normalization_strategy = NormalizationStrategy::CASE_SENSITIVE;
    // The value is a single NUL byte. A plain "\0" literal would arrive as an empty string, as
    // conversion stops at the first NUL.
    s.unescaped_sequences = {{"\\0", std::string(1, '\0')}};
    s.creatable_kind_mapping = {{"DATABASE", "SCHEMA"}};
    // Union has no value at all, which is distinct from the false given to the other two.
    s.set_op_distinct_by_default = {
        {"Except", false}, {"Intersect", false}, {"Union", std::nullopt}};
    // Must come after the edits, as it derives further values from them and the tokenizer.
    return finish_settings(std::move(s), Tokenizer::for_dialect("clickhouse"));
  }());
  return settings;
}

ClickHouse::ClickHouse()
    : Dialect("clickhouse", class_settings(), Tokenizer::for_dialect("clickhouse")) {}

std::unique_ptr<Parser> ClickHouse::make_parser(ErrorLevel error_level, int error_message_context,
                                                int max_errors) const {
  return std::make_unique<ClickHouseParser>(settings(), error_level, error_message_context,
                                            max_errors, &tokenizer());
}

std::unique_ptr<Generator> ClickHouse::make_generator(const GeneratorOptions& options) const {
  return std::make_unique<ClickHouseGenerator>(settings(), options);
}

}  // namespace sqlkit
