/*
 * Checks the ordering rules of TextMap and FirstByteIndex, then spot-checks the finished settings
 * of registered dialects. The dialect tests fetch a dialect by name and read its settings through
 * references, so they see tables after inheritance and finishing, not the literals a dialect was
 * written with. A small DuckDB subclass finishes its parent's settings a second time, to separate
 * what passes down from what stays with the parent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/dialects/duckdb.hpp"

namespace sqlkit {
namespace {

// Gives null for a missing key, so a test can tell an absent entry from an empty value.
const std::string* lookup(const TextMap& map, std::string_view key) { return map.get(key); }

TEST(TextMap, ADisplayKeepsARepeatedKeyInItsFirstPlaceWithTheLastValue) {
  // The third pair rewrites slot 0 to "3" and the fifth rewrites slot 1 to "5", so "c" still comes
  // third.
  const TextMap map{{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}, {"b", "5"}};
  const std::vector<TextMap::Entry> entries(map.begin(), map.end());
  const std::vector<TextMap::Entry> expected{{"a", "3"}, {"b", "5"}, {"c", "4"}};
  EXPECT_EQ(entries, expected);
}

TEST(TextMap, AFirstByteIndexListsTheKeysOfAByteInMapOrder) {
  const TextMap map{{"MM", "1"}, {"", "2"}, {"DD", "3"}, {"M", "4"}, {"MI", "5"}};
  const FirstByteIndex index(map);
  // The callback stores the key before it answers, and answering false ends the walk: with most =
  // 2, the second key gives 2 < 2 and nothing further is visited.
  auto keys_of = [&](char c, size_t most) {
    std::vector<std::string> keys;
    index.for_each_starting_with(c, [&](const TextMap::Entry& entry) {
      keys.push_back(entry.first);
      return keys.size() < most;
    });
    return keys;
  };
  // "MM" before "M" before "MI" is insertion order, neither sorted nor by length.
  EXPECT_EQ(keys_of('M', 9), (std::vector<std::string>{"MM", "M", "MI"}));
  EXPECT_EQ(keys_of('M', 2), (std::vector<std::string>{"MM", "M"}));  // stops when asked
  EXPECT_EQ(keys_of('D', 9), (std::vector<std::string>{"DD"}));
  EXPECT_TRUE(keys_of('Y', 9).empty());
  EXPECT_TRUE(keys_of('\0', 9).empty());  // the empty key is never listed
}

TEST(DialectSettings, MappingEntriesAsTheReferenceDerivesThem) {
  // The reference outlives this statement, so the test relies on the dialect object staying alive
  // after get_or_raise returns.
  const DialectSettings& mysql = Dialect::get_or_raise("mysql").settings();
  // ASSERT rather than EXPECT: a missing entry ends the test here, before the next line
  // dereferences the pointer.
  ASSERT_NE(lookup(mysql.inverse_time_mapping, "%H:%M:%S"), nullptr);
  EXPECT_EQ(*lookup(mysql.inverse_time_mapping, "%H:%M:%S"), "%T");
  EXPECT_TRUE(mysql.valid_interval_units.contains("DAY_HOUR"));
  // Maps the one newline character to the two characters backslash and n.
  EXPECT_EQ(*lookup(mysql.escaped_sequences, "\n"), "\\n");

  // Where values repeat, the inverse keeps the last key.
  const DialectSettings& hive = Dialect::get_or_raise("hive").settings();
  EXPECT_EQ(*lookup(hive.inverse_time_mapping, "%Y"), "yyyy");
  EXPECT_EQ(hive.initcap_default_delimiter_chars, " \t\n\r\f\v\x1c\x1d\x1e\x1f");
  EXPECT_EQ(Dialect::get_or_raise("spark").settings().initcap_default_delimiter_chars, " ");

  const DialectSettings& redshift = Dialect::get_or_raise("redshift").settings();
  // The same format has a different inverse in redshift and postgres, so neither may pick up the
  // other's entry.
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
  // The own entries are gone once settings are finished, although "%f_three" did reach the inverse
  // mapping above. A subclass that copies these settings therefore has none to apply.
  EXPECT_TRUE(duckdb.own_inverse_time_mapping.empty());

  const DialectSettings& clickhouse = Dialect::get_or_raise("clickhouse").settings();
  // Built by length because a "\0" literal read as a C string would end at once and compare as
  // empty.
  EXPECT_EQ(*lookup(clickhouse.unescaped_sequences, "\\0"), std::string(1, '\0'));
  EXPECT_EQ(*lookup(clickhouse.escaped_sequences, std::string(1, '\0')), "\\0");
  EXPECT_EQ(*lookup(clickhouse.inverse_creatable_kind_mapping, "SCHEMA"), "DATABASE");
  // Three states: true and false are defaults for a bare set operation, while nullopt means there
  // is no default.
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
  // settings_of_class is static, so it can run here before the base object exists.
  DuckDBChild() : DuckDB("duckdbchild", settings_of_class(), Tokenizer::for_dialect("duckdb")) {}
  static const DialectSettings& settings_of_class() {
    // Finishing already finished settings is what an inheriting dialect does with its parent's
    // copy.
    static const DialectSettings s =
        finish_settings(DuckDB::class_settings(), Tokenizer::for_dialect("duckdb"));
    return s;
  }
};

TEST(DialectSettings, OwnInverseTimeMappingIsNotInherited) {
  DuckDBChild child;
  // DuckDB's inverse holds this key, so a null here shows that finishing rebuilds the inverse
  // instead of extending the copied one.
  EXPECT_EQ(child.settings().inverse_time_mapping.get("%f_three"), nullptr);
  EXPECT_EQ(child.settings().date_part_mapping, DuckDB::class_settings().date_part_mapping);
}

}  // namespace
}  // namespace sqlkit
