// The trie the tokenizer walks for keys with blanks or operator characters in them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlkit/tokens/keyword_map.hpp"

namespace sqlkit::tokens_detail {
namespace {

using Trie = KeywordTrie;

// The node `key` leads to, or kNoNode.
int32_t walk(const Trie& trie, std::string_view key) {
  int32_t node = Trie::kRoot;
  for (char c : key) {
    node = trie.child(node, static_cast<unsigned char>(c));
    if (node == Trie::kNoNode) break;
  }
  return node;
}

TEST(KeywordTrie, FindsEveryKeyWithItsFlagsWhateverTheOrderTheyCameIn) {
  // Out of order, a key inside another, a key given twice with different flags.
  const std::vector<std::pair<std::string, uint8_t>> keys = {
      {"GROUP BY", Trie::kTerminal}, {"<=", Trie::kTerminal},
      {"GROUP", Trie::kTerminal},    {"'", Trie::kTerminal | Trie::kOpener},
      {"<=>", Trie::kTerminal},      {"GROUPING SETS", Trie::kTerminal},
      {"<", Trie::kTerminal},        {"<", Trie::kOpener},
  };
  Trie trie;
  trie.build(keys);

  for (const auto& [key, flags] : keys) {
    const int32_t node = walk(trie, key);
    ASSERT_NE(node, Trie::kNoNode) << key;
    EXPECT_TRUE(trie.flags(node) & flags) << key;
  }
  EXPECT_EQ(trie.flags(walk(trie, "<")), Trie::kTerminal | Trie::kOpener);
  EXPECT_EQ(trie.flags(walk(trie, "GROUP ")), 0);  // on the way, not a key
  EXPECT_EQ(walk(trie, "GROUPS"), Trie::kNoNode);
  EXPECT_EQ(walk(trie, ">"), Trie::kNoNode);

  EXPECT_TRUE(trie.is_leaf(walk(trie, "<=>")));
  EXPECT_FALSE(trie.is_leaf(walk(trie, "<=")));
  EXPECT_TRUE(trie.has_prefix('G', 'R'));
  EXPECT_TRUE(trie.has_prefix('<', '='));
  EXPECT_FALSE(trie.has_prefix('<', '>'));
}

TEST(KeywordTrie, ABuildReplacesTheKeysOfTheOneBefore) {
  Trie trie;
  trie.build({{"ORDER BY", Trie::kTerminal}});
  trie.build({{"::", Trie::kTerminal}});
  EXPECT_NE(walk(trie, "::"), Trie::kNoNode);
  EXPECT_EQ(walk(trie, "O"), Trie::kNoNode);
  EXPECT_FALSE(trie.has_prefix('O', 'R'));
}

}  // namespace
}  // namespace sqlkit::tokens_detail
