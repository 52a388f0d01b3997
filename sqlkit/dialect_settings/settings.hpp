#pragma once
// The settings of one dialect as plain data. A dialect class builds its settings by copying its
// parent's and editing them; the parser and generator read them through a const reference and
// know nothing else of the dialect. Members mirror sqlglot's class-level Dialect settings
// (snake_case), then the ones derived from the dialect's tokenizer, then the per-instance ones.
// Left out: the type-inference tables (EXPRESSION_METADATA, COERCES_TO), which only sqlglot's
// optimizer reads, and the tries, which whoever formats times builds from the mappings.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "sqlkit/dialect_settings/strategies.hpp"
#include "sqlkit/dialect_settings/text_map.hpp"
#include "sqlkit/tokens/text_table.hpp"

namespace sqlkit {

class Tokenizer;

// A value given in a dialect settings string ("duckdb, version = 1.2, flag"): "true"/"1" and
// "false"/"0" (any case) and a bare key become bools, anything else stays text; a pair with
// more than one "=" has no value (monostate, Python's None).
using SettingValue = std::variant<std::monostate, bool, std::string>;

struct DialectSettings {
  // --- Class-level settings ---
  int index_offset = 0;  // base index of arrays
  int week_offset = 0;   // first day of the week in DATE_TRUNC(week): 0 Monday, -1 Sunday
  bool unnest_column_only = false;
  bool alias_post_tablesample = false;
  bool tablesample_size_is_percent = false;
  NormalizationStrategy normalization_strategy = NormalizationStrategy::LOWERCASE;
  bool identifiers_can_start_with_digit = false;
  bool dpipe_is_string_concat = true;
  bool strict_string_concat = false;
  bool supports_user_defined_types = true;
  bool copy_params_are_csv = true;
  NormalizeFunctions normalize_functions = NormalizeFunctions::UPPER;
  bool preserve_original_names = false;
  std::optional<bool> log_base_first = true;  // null: LOG takes no second argument
  NullOrdering null_ordering = NullOrdering::NULLS_ARE_SMALL;
  bool typed_division = false;
  bool safe_division = false;
  bool concat_coalesce = false;
  bool concat_ws_coalesce = false;
  bool hex_lowercase = false;
  std::string date_format = "'%Y-%m-%d'";
  std::string dateint_format = "'%Y%m%d'";
  std::string time_format = "'%Y-%m-%d %H:%M:%S'";
  TextMap time_mapping;    // dialect time format -> Python strftime format
  TextMap format_mapping;  // for CAST(x AS DATE FORMAT '...'); empty means time_mapping
  // Escaped sequence ("\\n") -> its character; merged with the common ones where the
  // tokenizer's strings support backslash escapes.
  TextMap unescaped_sequences;
  TextMap inverse_vector_type_aliases;
  std::set<std::string> pseudocolumns;
  bool prefer_cte_alias_column = false;
  bool force_early_alias_ref_expansion = false;
  bool expand_only_group_alias_ref = false;
  bool annotate_all_scopes = false;
  bool disables_alias_ref_expansion = false;
  bool supports_alias_refs_in_join_conditions = false;
  bool supports_order_by_all = false;
  bool supports_limit_all = false;
  bool projection_aliases_shadow_source_names = false;
  bool tables_referenceable_as_columns = false;
  bool supports_struct_star_expansion = false;
  bool excludes_pseudocolumns_from_star = false;
  bool query_results_are_structs = false;
  bool requires_parenthesized_struct_access = false;
  bool supports_null_type = false;
  bool coalesce_comparison_non_standard = false;
  bool has_distinct_array_constructors = false;
  bool supports_fixed_size_arrays = false;
  bool strict_json_path_syntax = true;
  bool json_path_single_dot_is_wildcard = false;
  bool json_path_dash_is_var = false;  // JSONPathTokenizer.VAR_TOKENS has DASH ("$.x-y")
  bool on_condition_empty_before_error = true;
  std::optional<bool> array_agg_includes_nulls = true;
  bool array_funcs_propagates_nulls = false;
  bool promote_to_inferred_datetime_type = false;
  bool supports_values_default = true;
  bool numbers_can_be_underscore_separated = false;
  bool hex_string_is_integer_type = false;
  int regexp_extract_default_group = 0;
  bool regexp_extract_position_overflow_returns_null = true;
  // Set-operation node class name -> whether it is DISTINCT by default (null: must be said).
  std::map<std::string, std::optional<bool>> set_op_distinct_by_default = {
      {"Except", true}, {"Intersect", true}, {"Union", true}};
  TextMap creatable_kind_mapping;
  bool alter_table_supports_cascade = false;
  bool alter_table_add_required_for_each_column = true;
  std::optional<bool> try_cast_requires_string;
  bool safe_to_eliminate_double_negation = true;
  bool initcap_supports_custom_delimiters = true;
  std::string initcap_default_delimiter_chars = " \t\n\r\f\v!\"#$%&'()*+,\\-./:;<=>?@\\[\\]^_`{|}~";
  bool byte_string_is_bytes_type = false;
  bool uuid_is_string_type = false;
  bool json_extract_scalar_scalar_only = false;
  // Function node class name -> its default output column name(s).
  std::map<std::string, std::vector<std::string>> default_functions_column_names;
  std::string default_null_type = "UNKNOWN";  // data type name of an untyped NULL
  bool least_greatest_ignores_nulls = true;
  bool prioritize_non_literal_types = false;
  bool alias_post_version = true;
  TextMap date_part_mapping;     // date part alias -> canonical date part
  TextSet valid_interval_units;  // extended with date_part_mapping's texts
  std::set<std::string> supported_settings = {"normalization_strategy", "version"};
  // Entries this class adds to the inverse of time_mapping. Not inherited: deriving a class's
  // settings merges and clears them.
  TextMap own_inverse_time_mapping;

  // --- Beyond sqlglot's class attributes: a method override turned into data ---
  // Oracle never quotes the identifier of a pseudocolumn node (ROWNUM, ...).
  bool quotes_pseudocolumns = true;

  // --- Derived when the class's settings are finished (from its tokenizer and mappings) ---
  TextMap inverse_time_mapping;
  TextMap inverse_format_mapping;
  TextMap inverse_creatable_kind_mapping;
  TextMap escaped_sequences;  // character -> escaped sequence
  // The first bytes of escaped_sequences' keys, when every key is one ASCII byte (the usual
  // case): only those bytes can change in an escaped string.
  std::optional<std::string> escaped_sequence_starts;
  std::string quote_start = "'";
  std::string quote_end = "'";
  std::string identifier_start = "\"";
  std::string identifier_end = "\"";
  std::optional<std::string> bit_start, bit_end;
  std::optional<std::string> hex_start, hex_end;
  std::optional<std::string> byte_start, byte_end;
  std::optional<std::string> unicode_start, unicode_end;
  bool strings_support_escaped_sequences = false;
  bool byte_strings_support_escaped_sequences = false;
  bool supports_column_join_marks = false;  // the tokenizer knows "(+)"

  // --- Per instance, from a settings string ---
  // Engine version as (major, minor, patch); unset is the largest 64-bit integer, then zeros.
  std::array<std::int64_t, 3> version = {INT64_MAX, 0, 0};
  // The other supported settings given, by key (e.g. Presto's "variant_extract_is_json_extract").
  std::map<std::string, SettingValue> options;
};

// The generic dialect's settings before derivation.
DialectSettings base_settings();

// Finishes a class's edited settings: fills the values sqlglot derives from the class's
// tokenizer and mappings. Every dialect but the generic one loses custom INITCAP delimiters.
void derive_settings(DialectSettings& settings, const Tokenizer& tokenizer,
                     bool is_generic_dialect);

// The common escaped sequences that dialects with backslash escapes understand.
const TextMap& common_unescaped_sequences();

}  // namespace sqlkit
