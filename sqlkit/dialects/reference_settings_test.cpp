// Every class-level setting of every dialect against the reference's values in
// testdata/reference_settings.tsv (written from sqlglot 30.9.0's dialect classes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/tree/json_string.hpp"

namespace sqlkit {
namespace {

// Python's json.dumps(text, ensure_ascii=False).
std::string json(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// Needed because a std::string converts equally well to string_view and to optional<string>, which
// would make the call ambiguous.
std::string json(const std::string& text) { return json(std::string_view(text)); }
// A bare const char* would pick this overload, since pointer to bool is a built-in conversion and
// beats string_view. Callers must pass a string or a view.
std::string json(bool value) { return value ? "true" : "false"; }
std::string json(int value) { return std::to_string(value); }
// An unset optional is null, which keeps it apart from false.
std::string json(const std::optional<bool>& value) { return value ? json(*value) : "null"; }
std::string json(const std::optional<std::string>& value) {
  return value ? json(std::string_view(*value)) : "null";
}

// Items must already be JSON text, as they are joined unquoted. The items "a" and 1 give ["a", 1],
// with the comma and space that json.dumps writes by default.
std::string json_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + "]";
}

// The set's own order makes the output sorted and so comparable as plain text.
std::string json(const std::set<std::string>& values) {
  std::vector<std::string> items;
  for (const auto& v : values) items.push_back(json(std::string_view(v)));
  return json_list(items);
}

// Copied into an ordered set first, so the text does not depend on how TextSet iterates.
std::string json(const TextSet& values) {
  return json(std::set<std::string>(values.begin(), values.end()));
}

// Written as a list of pairs sorted by key, not as a JSON object: b=2 and a=1 give [["a", "1"],
// ["b", "2"]].
std::string json(const TextMap& map) {
  std::map<std::string, std::string> sorted(map.begin(), map.end());
  std::vector<std::string> items;
  for (const auto& [k, v] : sorted) {
    items.push_back(json_list({json(std::string_view(k)), json(std::string_view(v))}));
  }
  return json_list(items);
}

// Turns the settings into member name -> text, the form the reference file uses. A new member has
// to be added here by hand, or the test does not look at it.
std::map<std::string, std::string> describe(const DialectSettings& s) {
  std::map<std::string, std::string> d;
// The member's name becomes the map key through #member, so it must match the name in the
// reference file letter for letter.
#define SETTING(member) d[#member] = json(s.member)
  SETTING(index_offset);
  SETTING(week_offset);
  SETTING(unnest_column_only);
  SETTING(alias_post_tablesample);
  SETTING(tablesample_size_is_percent);
  // Enums go through to_string. This one and normalize_functions are stored bare, while
  // null_ordering is wrapped in JSON quotes, and the expected values must follow suit.
  d["normalization_strategy"] = std::string(to_string(s.normalization_strategy));
  SETTING(identifiers_can_start_with_digit);
  SETTING(dpipe_is_string_concat);
  SETTING(strict_string_concat);
  SETTING(supports_user_defined_types);
  SETTING(copy_params_are_csv);
  d["normalize_functions"] = std::string(to_string(s.normalize_functions));
  SETTING(preserve_original_names);
  SETTING(log_base_first);
  d["null_ordering"] = json(to_string(s.null_ordering));
  SETTING(typed_division);
  SETTING(safe_division);
  SETTING(concat_coalesce);
  SETTING(concat_ws_coalesce);
  SETTING(hex_lowercase);
  SETTING(date_format);
  SETTING(dateint_format);
  SETTING(time_format);
  SETTING(time_mapping);
  SETTING(format_mapping);
  SETTING(unescaped_sequences);
  SETTING(inverse_vector_type_aliases);
  SETTING(pseudocolumns);
  SETTING(prefer_cte_alias_column);
  SETTING(force_early_alias_ref_expansion);
  SETTING(expand_only_group_alias_ref);
  SETTING(annotate_all_scopes);
  SETTING(disables_alias_ref_expansion);
  SETTING(supports_alias_refs_in_join_conditions);
  SETTING(supports_order_by_all);
  SETTING(supports_limit_all);
  SETTING(projection_aliases_shadow_source_names);
  SETTING(tables_referenceable_as_columns);
  SETTING(supports_struct_star_expansion);
  SETTING(excludes_pseudocolumns_from_star);
  SETTING(query_results_are_structs);
  SETTING(requires_parenthesized_struct_access);
  SETTING(supports_null_type);
  SETTING(coalesce_comparison_non_standard);
  SETTING(has_distinct_array_constructors);
  SETTING(supports_fixed_size_arrays);
  SETTING(strict_json_path_syntax);
  SETTING(json_path_single_dot_is_wildcard);
  SETTING(on_condition_empty_before_error);
  SETTING(array_agg_includes_nulls);
  SETTING(array_funcs_propagates_nulls);
  SETTING(promote_to_inferred_datetime_type);
  SETTING(supports_values_default);
  SETTING(numbers_can_be_underscore_separated);
  SETTING(hex_string_is_integer_type);
  SETTING(regexp_extract_default_group);
  SETTING(regexp_extract_position_overflow_returns_null);
  {
    // Built by hand because the values are not text, so the TextMap overload does not fit.
    std::vector<std::string> items;
    for (const auto& [name, distinct] : s.set_op_distinct_by_default) {
      items.push_back(json_list({json(std::string_view(name)), json(distinct)}));
    }
    d["set_op_distinct_by_default"] = json_list(items);
  }
  SETTING(creatable_kind_mapping);
  SETTING(alter_table_supports_cascade);
  SETTING(alter_table_add_required_for_each_column);
  SETTING(try_cast_requires_string);
  SETTING(safe_to_eliminate_double_negation);
  SETTING(initcap_supports_custom_delimiters);
  SETTING(initcap_default_delimiter_chars);
  SETTING(byte_string_is_bytes_type);
  SETTING(uuid_is_string_type);
  SETTING(json_extract_scalar_scalar_only);
  {
    std::vector<std::string> items;
    // Nested one level deeper: each item is a function name followed by the list of its column
    // names.
    for (const auto& [name, columns] : s.default_functions_column_names) {
      std::vector<std::string> names;
      for (const auto& c : columns) names.push_back(json(std::string_view(c)));
      items.push_back(json_list({json(std::string_view(name)), json_list(names)}));
    }
    d["default_functions_column_names"] = json_list(items);
  }
  // Stored as it is, without JSON quotes.
  d["default_null_type"] = s.default_null_type;
  SETTING(least_greatest_ignores_nulls);
  SETTING(prioritize_non_literal_types);
  SETTING(alias_post_version);
  SETTING(date_part_mapping);
  SETTING(valid_interval_units);
  SETTING(supported_settings);
  SETTING(inverse_time_mapping);
  SETTING(inverse_format_mapping);
  SETTING(inverse_creatable_kind_mapping);
  SETTING(escaped_sequences);
  SETTING(quote_start);
  SETTING(quote_end);
  SETTING(identifier_start);
  SETTING(identifier_end);
  SETTING(bit_start);
  SETTING(bit_end);
  SETTING(hex_start);
  SETTING(hex_end);
  SETTING(byte_start);
  SETTING(byte_end);
  SETTING(unicode_start);
  SETTING(unicode_end);
  SETTING(strings_support_escaped_sequences);
  SETTING(byte_strings_support_escaped_sequences);
  SETTING(supports_column_join_marks);
#undef SETTING
  return d;
}

using Expected = std::map<std::string, std::map<std::string, std::string>>;

// Reads lines of dialect, setting and value, separated by tabs, into dialect -> setting -> value.
// A file that cannot be opened gives an empty map, not an error.
Expected read_reference(const std::string& path) {
  Expected out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string dialect, setting, value;
    std::getline(fields, dialect, '\t');
    std::getline(fields, setting, '\t');
    // Takes the rest of the line, so a value may itself contain tabs.
    std::getline(fields, value);
    // The generic dialect's key is the empty string, written as "-" in the file. A repeated
    // setting keeps its last value.
    out[dialect == "-" ? "" : dialect][setting] = value;
  }
  return out;
}

TEST(ReferenceSettings, EverySettingOfEveryDialect) {
  // Without the variable the path is relative to the working directory.
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  std::string path =
      std::string(root ? root : ".") + "/sqlkit/dialects/testdata/reference_settings.tsv";
  Expected expected = read_reference(path);
  // Also catches a missing file, which would otherwise leave the loop with nothing to compare. The
  // 18 count the generic dialect too.
  ASSERT_EQ(expected.size(), 18u) << path;
  const auto& generic = expected.at("");
  for (const auto& [key, edits] : expected) {
    // The file needs to list only what differs from the generic dialect: its values come first and
    // the dialect's own rows overwrite them.
    std::map<std::string, std::string> want = generic;
    for (const auto& [setting, value] : edits) want[setting] = value;
    std::map<std::string, std::string> got = describe(Dialect::get_or_raise(key).settings());
    for (const auto& [setting, value] : want) {
      auto found = got.find(setting);
      // Fatal, because the next line dereferences the iterator.
      ASSERT_NE(found, got.end()) << "no member for " << setting;
      EXPECT_EQ(found->second, value) << "dialect '" << key << "', " << setting;
    }
    // Every wanted name was found above, so equal sizes mean that both sides have exactly the same
    // names.
    EXPECT_EQ(got.size(), want.size()) << "members the reference does not have";
  }
}

}  // namespace
}  // namespace sqlkit
