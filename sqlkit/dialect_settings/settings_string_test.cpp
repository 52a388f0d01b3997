/*
 * Checks how a settings string is split into a name and typed values, and how those values then
 * land on a DialectSettings. The parsing tests look only at the returned pairs. The last test
 * feeds parsed pairs straight into apply_instance_settings and reads the changed fields back.
 */
#include "sqlkit/dialect_settings/settings_string.hpp"

#include <gtest/gtest.h>

#include "sqlkit/dialect_settings/errors.hpp"

namespace sqlkit {
namespace {

TEST(ParseDialectSpec, SplitsNameAndSettings) {
  // A key without "=" becomes true and "0" becomes false, while "lowercase" stays text.
  DialectSpec spec = parse_dialect_spec(" mysql , normalization_strategy = lowercase, flag, x=0");
  EXPECT_EQ(spec.name, "mysql");
  EXPECT_EQ(spec.raw_name, " mysql ");
  ASSERT_EQ(spec.settings.size(), 3u);
  EXPECT_EQ(spec.settings[0].first, "normalization_strategy");
  EXPECT_EQ(std::get<std::string>(spec.settings[0].second), "lowercase");
  EXPECT_EQ(spec.settings[1].first, "flag");
  EXPECT_TRUE(std::get<bool>(spec.settings[1].second));
  EXPECT_EQ(spec.settings[2].first, "x");
  EXPECT_FALSE(std::get<bool>(spec.settings[2].second));
}

TEST(ParseDialectSpec, RepeatedKeyKeepsItsPlaceAndTheLastValue) {
  // Four settings go in and three come out: a keeps index 0 but holds the later "text". The second
  // "=" in c=x=y leaves that key with no value (monostate).
  DialectSpec spec = parse_dialect_spec("duckdb, a=1, b=TRUE, a=text, c=x=y");
  ASSERT_EQ(spec.settings.size(), 3u);
  EXPECT_EQ(spec.settings[0].first, "a");
  EXPECT_EQ(std::get<std::string>(spec.settings[0].second), "text");
  EXPECT_TRUE(std::get<bool>(spec.settings[1].second));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(spec.settings[2].second));
}

TEST(ApplyInstanceSettings, VersionStrategyAndOptions) {
  DialectSettings settings = base_settings();
  // The key must be listed as supported first, or applying it throws ValueError.
  settings.supported_settings.insert("extra");
  apply_instance_settings(
      settings,
      parse_dialect_spec("x, version = 1.2, normalization_strategy=Uppercase, extra").settings);
  EXPECT_EQ(settings.version, (std::array<std::int64_t, 3>{1, 2, 0}));
  EXPECT_EQ(settings.normalization_strategy, NormalizationStrategy::UPPERCASE);
  ASSERT_EQ(settings.options.size(), 1u);
  EXPECT_TRUE(std::get<bool>(settings.options.at("extra")));

  // An empty list leaves the base values as they were.
  DialectSettings plain = base_settings();
  apply_instance_settings(plain, {});
  EXPECT_EQ(plain.version[0], INT64_MAX);
  EXPECT_EQ(plain.normalization_strategy, NormalizationStrategy::LOWERCASE);
}

}  // namespace
}  // namespace sqlkit
