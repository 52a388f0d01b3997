// The flat text-keyed tables: every entry stays reachable through growth and removals.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "sqlkit/tokens/text_table.hpp"

namespace sqlkit {
namespace {

// The table agrees with std::map on every key ever used.
void expect_same(const TextTable<int>& table, const std::map<std::string, int>& expected,
                 int key_count) {
  ASSERT_EQ(table.size(), expected.size());
  for (int k = 0; k < key_count; ++k) {
    const std::string key = "k" + std::to_string(k);
    auto want = expected.find(key);
    auto got = table.find(key);
    if (want == expected.end()) {
      EXPECT_EQ(got, table.end()) << key;
    } else {
      ASSERT_NE(got, table.end()) << key;
      EXPECT_EQ(got->second, want->second) << key;
    }
  }
}

TEST(TextTable, MatchesAMapThroughRandomAddsAndRemovals) {
  // Few distinct keys and many operations: long probe runs form, and removals inside them
  // must move the later members back.
  std::mt19937 random(7);
  constexpr int kKeys = 300;
  TextTable<int> table;
  std::map<std::string, int> expected;
  for (int step = 0; step < 20000; ++step) {
    const std::string key = "k" + std::to_string(random() % kKeys);
    if (random() % 3 == 0) {
      EXPECT_EQ(table.erase(key), expected.erase(key)) << key;
    } else {
      table[key] = step;
      expected[key] = step;
    }
    if (step % 1000 == 0) expect_same(table, expected, kKeys);
  }
  expect_same(table, expected, kKeys);
}

TEST(TextTable, ADisplayKeepsTheLastValueOfARepeatedKey) {
  TextTable<int> table = {{"A", 1}, {"B", 2}, {"A", 3}};
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at("A"), 3);
  EXPECT_FALSE(table.emplace("B", 9).second);
  EXPECT_EQ(table.at("B"), 2);
  EXPECT_THROW(table.at("C"), KeyError);
}

TEST(TextSet, InsertsOnceAndForgetsRemovedTexts) {
  TextSet set = {"YEAR", "MONTH", "YEAR"};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_FALSE(set.insert("MONTH").second);
  EXPECT_EQ(set.erase("YEAR"), 1u);
  EXPECT_FALSE(set.contains("YEAR"));
  EXPECT_TRUE(set.contains("MONTH"));
  EXPECT_EQ(set.erase("YEAR"), 0u);
  EXPECT_TRUE(set == TextSet({"MONTH"}));
}

}  // namespace
}  // namespace sqlkit
