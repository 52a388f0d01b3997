#include "ostrel/lineage/resolver/core/graph_builder/filed_entries.hpp"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace ostrel::lineage::resolver {
namespace {

std::vector<int*> contents(const FiledEntries<int>& entries) {
  return {entries.begin(), entries.end()};
}

// Inserts anywhere, through the spill from the held entry and several growths, agree with a
// vector; a moved-from list is empty and still takes entries.
TEST(FiledEntries, AgreesWithAVectorThroughSpillAndGrowth) {
  std::vector<int> values(100);
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    FiledEntries<int> entries;
    std::vector<int*> expected;
    std::size_t count = random() % 40;
    for (std::size_t i = 0; i < count; ++i) {
      int* value = &values[random() % values.size()];
      std::size_t at = random() % (expected.size() + 1);
      entries.insert(at, value);
      expected.insert(expected.begin() + std::ptrdiff_t(at), value);
      ASSERT_EQ(contents(entries), expected);
    }
    FiledEntries<int> moved(std::move(entries));
    EXPECT_EQ(contents(moved), expected);
    EXPECT_EQ(entries.size(), 0u);
    entries.push_back(&values[0]);
    EXPECT_EQ(contents(entries), std::vector<int*>{&values[0]});
    entries = std::move(moved);
    EXPECT_EQ(contents(entries), expected);
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
