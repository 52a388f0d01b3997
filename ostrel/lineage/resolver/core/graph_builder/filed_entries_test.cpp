#include "ostrel/lineage/resolver/core/graph_builder/filed_entries.hpp"

#include <gtest/gtest.h>

#include <cstdint>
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

// Buckets keep their entries through the table's growths, hashes that share a home slot keep
// apart, and a hash never filed finds nothing.
TEST(FiledBuckets, KeepsEachHashItsOwnBucketThroughGrowth) {
  std::vector<int> values(8);
  FiledBuckets<int> buckets;
  // Multiples of 4096 share the home slot of hash 0 in every table up to that size.
  std::vector<std::uint32_t> hashes;
  for (std::uint32_t i = 0; i < 3000; ++i)
    hashes.push_back(i % 3 == 0 ? i * 4096 : i * 2654435761u);
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    for (std::size_t copies = 0; copies <= i % 3; ++copies) {
      buckets.at(hashes[i]).push_back(&values[(i + copies) % values.size()]);
    }
  }
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    const FiledEntries<int>* bucket = buckets.find(hashes[i]);
    ASSERT_NE(bucket, nullptr) << hashes[i];
    std::vector<int*> expected;
    for (std::size_t copies = 0; copies <= i % 3; ++copies) {
      expected.push_back(&values[(i + copies) % values.size()]);
    }
    EXPECT_EQ(contents(*bucket), expected) << hashes[i];
  }
  EXPECT_EQ(buckets.find(4096u * 3001), nullptr);
  EXPECT_EQ(buckets.find(7), nullptr);
  buckets.clear();
  EXPECT_EQ(buckets.find(hashes[1]), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
