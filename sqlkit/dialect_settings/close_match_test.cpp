/*
 * Holds the similarity score, the choice of the best candidate and the wording of the error
 * against fixed expected values. The scores are written as fractions, twice the matched code
 * points over the combined length, so that each can be checked by hand.
 */
#include "sqlkit/dialect_settings/close_match.hpp"

#include <gtest/gtest.h>

#include "sqlkit/dialect_settings/errors.hpp"

namespace sqlkit {
namespace {

const std::vector<std::string> kKeys = {
    "",       "clickhouse", "databricks", "doris",    "duckdb",   "hive",
    "mysql",  "oracle",     "postgres",   "presto",   "redshift", "spark",
    "spark2", "sqlite",     "starrocks",  "teradata", "trino",    "tsql"};

TEST(SimilarityRatio, MatchesDifflib) {
  // Values from difflib.SequenceMatcher(None, a, b).ratio().
  EXPECT_DOUBLE_EQ(similarity_ratio("mysq", "mysql"), 8.0 / 9.0);
  // Five matched of 6 + 5 code points. The longer "spark2" also matches five but has 12 in total,
  // so "spark" ranks first for "spark3".
  EXPECT_DOUBLE_EQ(similarity_ratio("spark3", "spark"), 10.0 / 11.0);
  EXPECT_DOUBLE_EQ(similarity_ratio("spark3", "spark2"), 10.0 / 12.0);
  EXPECT_DOUBLE_EQ(similarity_ratio("bcde", "abcd"), 0.75);
  EXPECT_DOUBLE_EQ(similarity_ratio("elan", "élan"), 0.75);  // code points, not bytes
  EXPECT_DOUBLE_EQ(similarity_ratio("", ""), 1.0);
  // "ation_strategy" matches first with 14, then "normali" to its left with 7: 21 of 22 on each
  // side.
  EXPECT_DOUBLE_EQ(similarity_ratio("normalisation_strategy", "normalization_strategy"),
                   42.0 / 44.0);
}

TEST(ClosestMatch, PicksTheBestAboveTheCutoff) {
  struct Case {
    const char* word;
    const char* expected;  // "" for none
  };
  // Expected values from difflib.get_close_matches(word, keys, n=1).
  const Case cases[] = {
      {"mysq", "mysql"},
      {"MySQL", ""},
      {"Mysql", "mysql"},
      {"postgresql", "postgres"},
      {"spark3", "spark"},
      {"sql", "tsql"},
      {"foo", ""},
      {"snowflake", ""},
      {"my sql", "mysql"},
      {"pg", ""},
      {"redshfit", "redshift"},
      {"duck", "duckdb"},
  };
  for (const auto& c : cases) {
    auto match = closest_match(c.word, kKeys);
    // No word in the table is empty, so the empty key scores 0 for each, and "" here can only mean
    // no match. Case counts: "MySQL" shares just the y with "mysql", 2 of 10, while "Mysql"
    // reaches 8 of 10.
    EXPECT_EQ(match.value_or(""), c.expected) << c.word;
  }
}

TEST(ClosestMatch, BreaksTiesTowardsTheGreaterText) {
  // Both candidates score 4 of 6, above the cutoff; the two list orders show that the order does
  // not decide.
  EXPECT_EQ(closest_match("abc", {"abd", "abe"}).value_or(""), "abe");
  EXPECT_EQ(closest_match("abc", {"abe", "abd"}).value_or(""), "abe");
}

TEST(SuggestClosestMatchAndFail, WordsTheErrorAsTheReference) {
  try {
    suggest_closest_match_and_fail("dialect", "mysq", kKeys);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Unknown dialect 'mysq'. Did you mean mysql?");
  }
  try {
    suggest_closest_match_and_fail("setting", "foo", {"version"});
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Unknown setting 'foo'.");
  }
}

}  // namespace
}  // namespace sqlkit
