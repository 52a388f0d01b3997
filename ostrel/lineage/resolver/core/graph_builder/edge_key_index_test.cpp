#include "ostrel/lineage/resolver/core/graph_builder/edge_key_index.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::lineage::resolver {
namespace {

// The index against a std::map through inserts, replacements and both kinds of erasure that make it
// grow and reuse erased slots many times over.
TEST(EdgeKeyIndex, AgreesWithAMapThroughGrowthAndErasure) {
  std::deque<LineageEdge> edges(64);
  EdgeKeyIndex index;
  std::map<std::string, LineageEdge*> expected;
  std::mt19937 random(7);
  for (int step = 0; step < 50'000; ++step) {
    std::string key = "k" + std::to_string(random() % 5000) + std::string(random() % 3, '\0');
    LineageEdge* edge = &edges[random() % edges.size()];
    if (random() % 8 == 0) {
      index.erase(key);
      expected.erase(key);
    } else if (random() % 4 == 0) {
      index.erase_if_holds(key, edge);
      if (auto found = expected.find(key); found != expected.end() && found->second == edge) {
        expected.erase(found);
      }
    } else {
      index.insert_or_assign(key, edge);
      expected[key] = edge;
    }
  }
  // Every live entry is visited once, with a fingerprint that finds it and files it again.
  std::multiset<LineageEdge*> expected_edges;
  for (const auto& [key, edge] : expected) expected_edges.insert(edge);
  std::multiset<LineageEdge*> visited;
  std::vector<std::pair<EdgeKeyIndex::Hash, LineageEdge*>> filed;
  index.for_each([&](EdgeKeyIndex::Hash key, LineageEdge* edge) {
    visited.insert(edge);
    filed.emplace_back(key, edge);
    EXPECT_EQ(index.find(key), edge);
  });
  EXPECT_EQ(visited, expected_edges);
  EdgeKeyIndex refiled;
  for (const auto& [key, edge] : filed) refiled.insert_or_assign(key, edge);
  for (const auto& [key, edge] : expected) EXPECT_EQ(refiled.find(key), edge) << key;
  for (int i = 0; i < 5000; ++i) {
    for (std::size_t pad = 0; pad < 3; ++pad) {
      std::string key = "k" + std::to_string(i) + std::string(pad, '\0');
      auto found = expected.find(key);
      EXPECT_EQ(index.find(key), found == expected.end() ? nullptr : found->second) << i;
    }
  }
  index.clear();
  EXPECT_EQ(index.find("k1"), nullptr);
}

// Keys of every size, some of hundreds of kilobytes, are found after the table has grown; a hash
// passed in finds what the key finds, and a key that differs in its last byte finds nothing.
TEST(EdgeKeyIndex, FindsKeysOfAnySize) {
  std::deque<LineageEdge> edges(2000);
  EdgeKeyIndex index;
  auto key_of = [](std::size_t i) {
    std::size_t size = i % 500 == 0 ? 300'000 + i : (i * 37) % 5000;
    return std::string(size, static_cast<char>('a' + i % 26)) + std::to_string(i);
  };
  for (std::size_t i = 0; i < edges.size(); ++i) index.insert_or_assign(key_of(i), &edges[i]);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    std::string key = key_of(i);
    EXPECT_EQ(index.find(key), &edges[i]) << i;
    EXPECT_EQ(index.find(key, EdgeKeyIndex::hash_of(key)), &edges[i]) << i;
    key.back() = '#';
    EXPECT_EQ(index.find(key), nullptr) << i;
  }
}

TEST(EdgeKeyIndex, EraseLeavesAnEntryOfAnotherEdgeAlone) {
  LineageEdge first;
  LineageEdge second;
  EdgeKeyIndex index;
  index.insert_or_assign("key", &first);
  index.erase_if_holds("key", &second);
  EXPECT_EQ(index.find("key"), &first);
  index.erase_if_holds("key", &first);
  EXPECT_EQ(index.find("key"), nullptr);
  EXPECT_EQ(index.find(""), nullptr);
}

TEST(TextKeyIndex, FilesNodesUnderTheEmptyKeyToo) {
  LineageNode node;
  TextKeyIndex<LineageNode> index;
  EXPECT_FALSE(index.contains(""));
  index.insert_or_assign("", &node);
  EXPECT_EQ(index.find(""), &node);
  EXPECT_EQ(index.find("x"), nullptr);
  index.erase("");
  EXPECT_FALSE(index.contains(""));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
