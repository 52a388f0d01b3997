/*
 * Pins down the plain records that adapters exchange: the confidence a block has after
 * construction, the round trip between block kinds and their names, the input that SourceInput
 * refuses, and the filtered views of a SourceResult. The records are built directly, with no
 * adapter or registry involved.
 */
#include "ostrel/lineage/source/base/records.hpp"

#include <gtest/gtest.h>

#include "ostrel/util/errors.hpp"

namespace ostrel::lineage::source {
namespace {

struct ConfidenceCase {
  SqlBlockType type;
  double given;
  double expected;
};

TEST(SqlBlockTest, ConfidenceOfOneOnANonStaticBlockBecomesTheKindsDefault) {
  // A given 1.0 is what triggers the replacement: DYNAMIC with 1.0 ends at 0.3, while DYNAMIC with
  // 0.9 keeps 0.9. BRANCH with 1.5 keeps 1.5, so values above 1 are not clamped.
  const ConfidenceCase cases[] = {
      {SqlBlockType::STATIC, 1.0, 1.0},  {SqlBlockType::DYNAMIC, 1.0, 0.3},
      {SqlBlockType::BRANCH, 1.0, 0.7},  {SqlBlockType::UNKNOWN, 1.0, 0.5},
      {SqlBlockType::DYNAMIC, 0.9, 0.9}, {SqlBlockType::STATIC, 0.4, 0.4},
      {SqlBlockType::BRANCH, 1.5, 1.5},
  };
  for (const auto& c : cases) {
    SqlBlock block("SELECT 1", "", c.type, c.given);
    EXPECT_DOUBLE_EQ(block.confidence, c.expected) << repr(c.type) << " given " << c.given;
  }
  SqlBlock plain("SELECT 1");
  EXPECT_EQ(plain.block_type, SqlBlockType::STATIC);
  EXPECT_DOUBLE_EQ(plain.confidence, 1.0);
}

TEST(SqlBlockTest, ChangingTheKindLaterKeepsTheConfidence) {
  SqlBlock block("SELECT 1");
  // The default is chosen at construction only, so code that reclassifies a block must also set
  // the confidence if it wants another value.
  block.block_type = SqlBlockType::DYNAMIC;
  EXPECT_DOUBLE_EQ(block.confidence, 1.0);
}

TEST(SqlBlockTest, DefaultContextsAreNotShared) {
  SqlBlock first("a");
  SqlBlock second("b");
  first.context["cursor_name"] = "c";
  first.location.char_end = 9;
  EXPECT_TRUE(second.context.empty());
  EXPECT_EQ(second.location.char_end, 0);
}

TEST(SqlBlockTypeTest, ValuesAreTheMemberNames) {
  std::string joined;
  for (SqlBlockType type : sql_block_type_values()) {
    joined += std::string(to_string(type)) + " ";
    EXPECT_EQ(sql_block_type_from_string(to_string(type)), type);
  }
  // Joining the names checks their order as well as their spelling.
  EXPECT_EQ(joined, "STATIC DYNAMIC BRANCH UNKNOWN ");
  // The lookup by name is case-sensitive and throws instead of falling back to UNKNOWN.
  EXPECT_THROW(sql_block_type_from_string("static"), InvalidValue);
}

TEST(SourceInputTest, NeedsContentOrAPath) {
  EXPECT_NO_THROW(SourceInput("", "load.pkb"));
  EXPECT_NO_THROW(SourceInput("SELECT 1"));
  // Blank content still counts as content, since it is not trimmed before the check.
  EXPECT_NO_THROW(SourceInput("   "));
  try {
    SourceInput empty;
    FAIL() << "an input with neither content nor path was accepted";
  } catch (const InvalidValue& error) {
    EXPECT_STREQ(error.what(), "SourceInput requires either 'content' or 'file_path'");
  }
}

TEST(SourceResultTest, FiltersFollowBlockOrderAndHoldTheSameRecords) {
  SourceResult empty;
  EXPECT_TRUE(empty.static_blocks().empty());
  EXPECT_TRUE(empty.dynamic_blocks().empty());
  EXPECT_TRUE(empty.branch_blocks().empty());
  EXPECT_FALSE(empty.has_dynamic_sql());

  SourceResult result;
  result.add_block(SqlBlock("s1"));
  result.add_block(SqlBlock("d1", "", SqlBlockType::DYNAMIC));
  result.add_block(SqlBlock("s2"));
  result.add_block(SqlBlock("u1", "", SqlBlockType::UNKNOWN));
  // The repeated text shows that equal blocks are kept, not merged, so the static ones sit at 0, 2
  // and 4.
  result.add_block(SqlBlock("s2"));

  const auto statics = result.static_blocks();
  ASSERT_EQ(statics.size(), 3u);
  // Comparing addresses shows that the views point at the stored blocks, and tells the two "s2"
  // entries apart.
  EXPECT_EQ(statics[0], &result.sql_blocks[0]);
  EXPECT_EQ(statics[1], &result.sql_blocks[2]);
  EXPECT_EQ(statics[2], &result.sql_blocks[4]);
  ASSERT_EQ(result.dynamic_blocks().size(), 1u);
  EXPECT_EQ(result.dynamic_blocks()[0]->sql, "d1");
  EXPECT_TRUE(result.branch_blocks().empty());
  EXPECT_TRUE(result.has_dynamic_sql());
}

}  // namespace
}  // namespace ostrel::lineage::source
