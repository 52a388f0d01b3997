// The ordered set of names: membership and order stay the same when it grows past a walk.
#include "ostrel/lineage/resolver/visitors/select_visitor/join_chain/name_set.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::lineage::resolver {
namespace {

TEST(NameSet, KeepsFirstArrivalOrderAndMembershipAtEverySize) {
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) texts.push_back("t" + std::to_string(i));
  NameSet names;
  std::vector<std::string_view> expected;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_TRUE(names.insert(texts[i])) << texts[i];
    expected.push_back(texts[i]);
    // Every name seen so far is found again, as an equal text held elsewhere too, and adds
    // nothing; a name not yet inserted is absent.
    for (std::size_t j = 0; j <= i; ++j) {
      const std::string copy = texts[j];
      EXPECT_TRUE(names.contains(copy)) << copy << " after " << i + 1;
      EXPECT_FALSE(names.insert(copy)) << copy << " after " << i + 1;
    }
    if (i + 1 < texts.size()) {
      EXPECT_FALSE(names.contains(texts[i + 1]));
    }
    ASSERT_EQ(names.items(), expected);
  }
}

TEST(NameSet, CopiesAndMergesKeepTheirOwnMembers) {
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) texts.push_back("n" + std::to_string(i));
  NameSet small{texts[0], texts[1]};
  NameSet large;
  for (const std::string& text : texts) large.insert(text);
  NameSet merged{texts[5]};
  merged.insert_all(large);
  EXPECT_EQ(merged.items().front(), "n5");
  EXPECT_EQ(merged.items().size(), texts.size());
  NameSet copy = large;
  copy.insert("extra");
  EXPECT_TRUE(copy.contains("extra"));
  EXPECT_FALSE(large.contains("extra"));
  EXPECT_FALSE(small.contains("n2"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
