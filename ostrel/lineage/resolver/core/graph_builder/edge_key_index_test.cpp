#include "ostrel/lineage/resolver/core/graph_builder/edge_key_index.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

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
  std::size_t visited = 0;
  index.for_each([&](std::string_view key, LineageEdge* edge) {
    ++visited;
    EXPECT_EQ(expected.at(std::string(key)), edge);
  });
  EXPECT_EQ(visited, expected.size());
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
