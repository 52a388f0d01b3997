#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/dialects/duckdb.hpp"

namespace sqlkit {
namespace {

using NS = NormalizationStrategy;
using NO = NullOrdering;
using NF = NormalizeFunctions;
using OptText = std::optional<std::string>;

// Expected values read off sqlglot 30.9.0's dialect classes.
struct Row {
  std::string key;
  NS normalization_strategy;
  NO null_ordering;
  NF normalize_functions;
  int index_offset;
  bool typed_division, safe_division, concat_coalesce, concat_ws_coalesce, hex_lowercase;
  bool supports_user_defined_types, strict_string_concat, dpipe_is_string_concat;
  bool identifiers_can_start_with_digit;
  std::optional<bool> log_base_first, array_agg_includes_nulls;
  std::string quote_start, quote_end, identifier_start, identifier_end;
  OptText bit_start, bit_end, hex_start, hex_end, byte_start, byte_end, unicode_start, unicode_end;
  bool strings_support_escaped_sequences, byte_strings_support_escaped_sequences;
  bool supports_column_join_marks, initcap_supports_custom_delimiters;
  std::string time_format;
  size_t time_mapping, inverse_time_mapping, unescaped_sequences, escaped_sequences;
  size_t date_part_mapping, valid_interval_units;
};

const Row kRows[] = {
    {"",
     NS::LOWERCASE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     false,
     false,
     false,
     false,
     false,
     true,
     false,
     true,
     false,
     true,
     true,
     "'",
     "'",
     "\"",
     "\"",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     false,
     false,
     false,
     true,
     "'%Y-%m-%d %H:%M:%S'",
     0,
     0,
     0,
     0,
     92,
     116},
    {"mysql",
     NS::CASE_SENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     false,
     true,
     false,
     false,
     false,
     false,
     false,
     false,
     true,
     true,
     true,
     "'",
     "'",
     "`",
     "`",
     "b'",
     "'",
     "x'",
     "'",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     true,
     true,
     false,
     false,
     "'%Y-%m-%d %T'",
     11,
     11,
     8,
     8,
     92,
     127},
    {"doris",
     NS::CASE_SENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     false,
     true,
     false,
     false,
     false,
     false,
     false,
     false,
     true,
     true,
     true,
     "'",
     "'",
     "`",
     "`",
     "b'",
     "'",
     "x'",
     "'",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     true,
     true,
     false,
     false,
     "'yyyy-MM-dd HH:mm:ss'",
     11,
     11,
     8,
     8,
     92,
     127},
    {"starrocks",
     NS::CASE_SENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     1,
     false,
     true,
     false,
     false,
     false,
     false,
     false,
     false,
     true,
     true,
     true,
     "'",
     "'",
     "`",
     "`",
     "b'",
     "'",
     "x'",
     "'",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     true,
     true,
     false,
     false,
     "'%Y-%m-%d %T'",
     11,
     11,
     8,
     8,
     92,
     127},
    {"postgres",
     NS::LOWERCASE,
     NO::NULLS_ARE_LARGE,
     NF::UPPER,
     1,
     true,
     false,
     true,
     true,
     false,
     true,
     false,
     true,
     false,
     true,
     true,
     "'",
     "'",
     "\"",
     "\"",
     "b'",
     "'",
     "x'",
     "'",
     "e'",
     "'",
     std::nullopt,
     std::nullopt,
     false,
     true,
     false,
     false,
     "'YYYY-MM-DD HH24:MI:SS'",
     34,
     25,
     8,
     8,
     92,
     116},
    {"redshift",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_LARGE,
     NF::UPPER,
     0,
     true,
     false,
     true,
     true,
     true,
     false,
     false,
     true,
     false,
     true,
     true,
     "'",
     "'",
     "\"",
     "\"",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     "e'",
     "'",
     std::nullopt,
     std::nullopt,
     true,
     true,
     true,
     false,
     "'YYYY-MM-DD HH24:MI:SS'",
     36,
     25,
     8,
     8,
     92,
     116},
    {"oracle",
     NS::UPPERCASE,
     NO::NULLS_ARE_LARGE,
     NF::UPPER,
     0,
     false,
     false,
     false,
     false,
     false,
     true,
     false,
     true,
     false,
     true,
     true,
     "'",
     "'",
     "\"",
     "\"",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     "U'",
     "'",
     false,
     false,
     true,
     false,
     "'%Y-%m-%d %H:%M:%S'",
     18,
     17,
     0,
     0,
     92,
     116},
    {"tsql",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     true,
     false,
     true,
     true,
     false,
     true,
     false,
     true,
     false,
     false,
     true,
     "'",
     "'",
     "[",
     "]",
     std::nullopt,
     std::nullopt,
     "0x",
     "",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     false,
     false,
     false,
     false,
     "'yyyy-mm-dd hh:mm:ss'",
     42,
     23,
     0,
     0,
     102,
     126},
    {"hive",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     false,
     true,
     false,
     true,
     false,
     false,
     false,
     true,
     true,
     true,
     std::nullopt,
     "'",
     "'",
     "`",
     "`",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     true,
     true,
     false,
     false,
     "'yyyy-MM-dd HH:mm:ss'",
     30,
     24,
     8,
     8,
     92,
     116},
    {"spark2",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     false,
     true,
     false,
     true,
     false,
     false,
     false,
     true,
     true,
     true,
     std::nullopt,
     "'",
     "'",
     "`",
     "`",
     std::nullopt,
     std::nullopt,
     "X'",
     "'",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     true,
     true,
     false,
     false,
     "'yyyy-MM-dd HH:mm:ss'",
     30,
     24,
     8,
     8,
     92,
     116},
    {"spark",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     false,
     true,
     false,
     true,
     false,
     false,
     false,
     true,
     true,
     true,
     std::nullopt,
     "'",
     "'",
     "`",
     "`",
     std::nullopt,
     std::nullopt,
     "X'",
     "'",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     true,
     true,
     false,
     false,
     "'yyyy-MM-dd HH:mm:ss'",
     30,
     24,
     8,
     8,
     92,
     116},
    {"databricks",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     false,
     false,
     false,
     true,
     false,
     false,
     false,
     true,
     true,
     true,
     std::nullopt,
     "'",
     "'",
     "`",
     "`",
     std::nullopt,
     std::nullopt,
     "X'",
     "'",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     true,
     true,
     false,
     false,
     "'yyyy-MM-dd HH:mm:ss'",
     30,
     24,
     8,
     8,
     92,
     116},
    {"presto",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_LAST,
     NF::UPPER,
     1,
     true,
     false,
     false,
     false,
     false,
     true,
     true,
     true,
     false,
     std::nullopt,
     true,
     "'",
     "'",
     "\"",
     "\"",
     std::nullopt,
     std::nullopt,
     "x'",
     "'",
     std::nullopt,
     std::nullopt,
     "U&'",
     "'",
     false,
     false,
     false,
     false,
     "'%Y-%m-%d %T'",
     11,
     11,
     0,
     0,
     92,
     116},
    {"trino",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_LAST,
     NF::UPPER,
     1,
     true,
     false,
     false,
     true,
     false,
     false,
     true,
     true,
     false,
     true,
     true,
     "'",
     "'",
     "\"",
     "\"",
     std::nullopt,
     std::nullopt,
     "x'",
     "'",
     std::nullopt,
     std::nullopt,
     "U&'",
     "'",
     false,
     false,
     false,
     false,
     "'%Y-%m-%d %T'",
     11,
     11,
     0,
     0,
     92,
     116},
    {"clickhouse",
     NS::CASE_SENSITIVE,
     NO::NULLS_ARE_LAST,
     NF::NONE,
     1,
     false,
     true,
     false,
     false,
     false,
     false,
     false,
     true,
     true,
     std::nullopt,
     true,
     "'",
     "'",
     "\"",
     "\"",
     "0b",
     "",
     "0x",
     "",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     true,
     true,
     false,
     false,
     "'%Y-%m-%d %H:%M:%S'",
     0,
     0,
     9,
     9,
     92,
     116},
    {"duckdb",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_LAST,
     NF::UPPER,
     1,
     false,
     true,
     true,
     true,
     false,
     true,
     false,
     true,
     false,
     true,
     true,
     "'",
     "'",
     "\"",
     "\"",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     "e'",
     "'",
     std::nullopt,
     std::nullopt,
     false,
     true,
     false,
     false,
     "'%Y-%m-%d %H:%M:%S'",
     0,
     12,
     8,
     8,
     92,
     117},
    {"sqlite",
     NS::CASE_INSENSITIVE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     true,
     true,
     false,
     false,
     false,
     true,
     false,
     true,
     false,
     true,
     true,
     "'",
     "'",
     "\"",
     "\"",
     std::nullopt,
     std::nullopt,
     "x'",
     "'",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     false,
     false,
     false,
     false,
     "'%Y-%m-%d %H:%M:%S'",
     0,
     0,
     0,
     0,
     92,
     116},
    {"teradata",
     NS::LOWERCASE,
     NO::NULLS_ARE_SMALL,
     NF::UPPER,
     0,
     true,
     false,
     false,
     false,
     false,
     true,
     false,
     true,
     false,
     true,
     true,
     "'",
     "'",
     "\"",
     "\"",
     std::nullopt,
     std::nullopt,
     "X'",
     "'",
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     false,
     false,
     false,
     false,
     "'%Y-%m-%d %H:%M:%S'",
     26,
     17,
     0,
     0,
     92,
     116},
};

TEST(DialectSettingsTable, MatchesTheReferencePerDialect) {
  for (const Row& r : kRows) {
    SCOPED_TRACE("dialect '" + r.key + "'");
    const DialectSettings& s = Dialect::get_or_raise(r.key).settings();
    EXPECT_EQ(s.normalization_strategy, r.normalization_strategy);
    EXPECT_EQ(s.null_ordering, r.null_ordering);
    EXPECT_EQ(s.normalize_functions, r.normalize_functions);
    EXPECT_EQ(s.index_offset, r.index_offset);
    EXPECT_EQ(s.typed_division, r.typed_division);
    EXPECT_EQ(s.safe_division, r.safe_division);
    EXPECT_EQ(s.concat_coalesce, r.concat_coalesce);
    EXPECT_EQ(s.concat_ws_coalesce, r.concat_ws_coalesce);
    EXPECT_EQ(s.hex_lowercase, r.hex_lowercase);
    EXPECT_EQ(s.supports_user_defined_types, r.supports_user_defined_types);
    EXPECT_EQ(s.strict_string_concat, r.strict_string_concat);
    EXPECT_EQ(s.dpipe_is_string_concat, r.dpipe_is_string_concat);
    EXPECT_EQ(s.identifiers_can_start_with_digit, r.identifiers_can_start_with_digit);
    EXPECT_EQ(s.log_base_first, r.log_base_first);
    EXPECT_EQ(s.array_agg_includes_nulls, r.array_agg_includes_nulls);
    EXPECT_EQ(s.quote_start, r.quote_start);
    EXPECT_EQ(s.quote_end, r.quote_end);
    EXPECT_EQ(s.identifier_start, r.identifier_start);
    EXPECT_EQ(s.identifier_end, r.identifier_end);
    EXPECT_EQ(s.bit_start, r.bit_start);
    EXPECT_EQ(s.bit_end, r.bit_end);
    EXPECT_EQ(s.hex_start, r.hex_start);
    EXPECT_EQ(s.hex_end, r.hex_end);
    EXPECT_EQ(s.byte_start, r.byte_start);
    EXPECT_EQ(s.byte_end, r.byte_end);
    EXPECT_EQ(s.unicode_start, r.unicode_start);
    EXPECT_EQ(s.unicode_end, r.unicode_end);
    EXPECT_EQ(s.strings_support_escaped_sequences, r.strings_support_escaped_sequences);
    EXPECT_EQ(s.byte_strings_support_escaped_sequences, r.byte_strings_support_escaped_sequences);
    EXPECT_EQ(s.supports_column_join_marks, r.supports_column_join_marks);
    EXPECT_EQ(s.initcap_supports_custom_delimiters, r.initcap_supports_custom_delimiters);
    EXPECT_EQ(s.time_format, r.time_format);
    EXPECT_EQ(s.time_mapping.size(), r.time_mapping);
    EXPECT_EQ(s.inverse_time_mapping.size(), r.inverse_time_mapping);
    EXPECT_EQ(s.unescaped_sequences.size(), r.unescaped_sequences);
    EXPECT_EQ(s.escaped_sequences.size(), r.escaped_sequences);
    EXPECT_EQ(s.date_part_mapping.size(), r.date_part_mapping);
    EXPECT_EQ(s.valid_interval_units.size(), r.valid_interval_units);
  }
}

const std::string* lookup(const TextMap& map, std::string_view key) { return map.get(key); }

TEST(TextMap, ADisplayKeepsARepeatedKeyInItsFirstPlaceWithTheLastValue) {
  const TextMap map{{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}, {"b", "5"}};
  const std::vector<TextMap::Entry> entries(map.begin(), map.end());
  const std::vector<TextMap::Entry> expected{{"a", "3"}, {"b", "5"}, {"c", "4"}};
  EXPECT_EQ(entries, expected);
}

TEST(TextMap, AFirstByteIndexListsTheKeysOfAByteInMapOrder) {
  const TextMap map{{"MM", "1"}, {"", "2"}, {"DD", "3"}, {"M", "4"}, {"MI", "5"}};
  const FirstByteIndex index(map);
  auto keys_of = [&](char c, size_t most) {
    std::vector<std::string> keys;
    index.for_each_starting_with(c, [&](const TextMap::Entry& entry) {
      keys.push_back(entry.first);
      return keys.size() < most;
    });
    return keys;
  };
  EXPECT_EQ(keys_of('M', 9), (std::vector<std::string>{"MM", "M", "MI"}));
  EXPECT_EQ(keys_of('M', 2), (std::vector<std::string>{"MM", "M"}));  // stops when asked
  EXPECT_EQ(keys_of('D', 9), (std::vector<std::string>{"DD"}));
  EXPECT_TRUE(keys_of('Y', 9).empty());
  EXPECT_TRUE(keys_of('\0', 9).empty());  // the empty key is never listed
}

TEST(DialectSettings, MappingEntriesAsTheReferenceDerivesThem) {
  const DialectSettings& mysql = Dialect::get_or_raise("mysql").settings();
  ASSERT_NE(lookup(mysql.inverse_time_mapping, "%H:%M:%S"), nullptr);
  EXPECT_EQ(*lookup(mysql.inverse_time_mapping, "%H:%M:%S"), "%T");
  EXPECT_TRUE(mysql.valid_interval_units.contains("DAY_HOUR"));
  EXPECT_EQ(*lookup(mysql.escaped_sequences, "\n"), "\\n");

  // Where values repeat, the inverse keeps the last key.
  const DialectSettings& hive = Dialect::get_or_raise("hive").settings();
  EXPECT_EQ(*lookup(hive.inverse_time_mapping, "%Y"), "yyyy");
  EXPECT_EQ(hive.initcap_default_delimiter_chars, " \t\n\r\f\v\x1c\x1d\x1e\x1f");
  EXPECT_EQ(Dialect::get_or_raise("spark").settings().initcap_default_delimiter_chars, " ");

  const DialectSettings& redshift = Dialect::get_or_raise("redshift").settings();
  EXPECT_EQ(*lookup(redshift.inverse_time_mapping, "%b"), "MON");
  EXPECT_EQ(*lookup(Dialect::get_or_raise("postgres").settings().inverse_time_mapping, "%b"),
            "TMMon");

  const DialectSettings& tsql = Dialect::get_or_raise("tsql").settings();
  EXPECT_EQ(*lookup(tsql.date_part_mapping, "Y"), "DAYOFYEAR");
  EXPECT_EQ(*lookup(tsql.date_part_mapping, "ISOWW"), "WEEKISO");
  EXPECT_TRUE(tsql.valid_interval_units.contains("TZOFFSET"));

  const DialectSettings& duckdb = Dialect::get_or_raise("duckdb").settings();
  EXPECT_EQ(lookup(duckdb.date_part_mapping, "WEEKDAY"), nullptr);
  EXPECT_EQ(*lookup(duckdb.date_part_mapping, "DAYOFWEEKISO"), "ISODOW");
  EXPECT_EQ(*lookup(duckdb.inverse_time_mapping, "%f_three"), "%g");
  EXPECT_TRUE(duckdb.own_inverse_time_mapping.empty());

  const DialectSettings& clickhouse = Dialect::get_or_raise("clickhouse").settings();
  EXPECT_EQ(*lookup(clickhouse.unescaped_sequences, "\\0"), std::string(1, '\0'));
  EXPECT_EQ(*lookup(clickhouse.escaped_sequences, std::string(1, '\0')), "\\0");
  EXPECT_EQ(*lookup(clickhouse.inverse_creatable_kind_mapping, "SCHEMA"), "DATABASE");
  EXPECT_EQ(clickhouse.set_op_distinct_by_default.at("Union"), std::nullopt);
  EXPECT_EQ(clickhouse.set_op_distinct_by_default.at("Except"), false);
  EXPECT_EQ(Dialect::get_or_raise("").settings().set_op_distinct_by_default.at("Union"), true);

  const DialectSettings& oracle = Dialect::get_or_raise("oracle").settings();
  EXPECT_EQ(oracle.pseudocolumns,
            (std::set<std::string>{"LEVEL", "OBJECT_ID", "OBJECT_VALUE", "ROWID", "ROWNUM"}));
  EXPECT_FALSE(oracle.quotes_pseudocolumns);
  EXPECT_TRUE(Dialect::get_or_raise("").settings().quotes_pseudocolumns);

  EXPECT_TRUE(Dialect::get_or_raise("presto").settings().supported_settings.contains(
      "variant_extract_is_json_extract"));
  EXPECT_TRUE(Dialect::get_or_raise("trino").settings().supported_settings.contains(
      "variant_extract_is_json_extract"));
  EXPECT_EQ(Dialect::get_or_raise("postgres")
                .settings()
                .default_functions_column_names.at("ExplodingGenerateSeries"),
            std::vector<std::string>{"generate_series"});
}

// A class's own inverse-time entries are not inherited by its subclasses.
class DuckDBChild : public DuckDB {
 public:
  DuckDBChild() : DuckDB("duckdbchild", settings_of_class(), Tokenizer::for_dialect("duckdb")) {}
  static const DialectSettings& settings_of_class() {
    static const DialectSettings s =
        finish_settings(DuckDB::class_settings(), Tokenizer::for_dialect("duckdb"));
    return s;
  }
};

TEST(DialectSettings, OwnInverseTimeMappingIsNotInherited) {
  DuckDBChild child;
  EXPECT_EQ(child.settings().inverse_time_mapping.get("%f_three"), nullptr);
  EXPECT_EQ(child.settings().date_part_mapping, DuckDB::class_settings().date_part_mapping);
}

}  // namespace
}  // namespace sqlkit
