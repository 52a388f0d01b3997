#include "ostrel/lineage/parser/dialects/mysql/style/routine_scan.hpp"

#include <gtest/gtest.h>

#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::styles::mysql {
namespace {

// The header probe may skip tokenizing only if no keyword of the style's tokenizer turns into a
// routine token without one of its words.
TEST(MysqlHeaderProbe, CoversEveryKeywordTheScanReadsAsARoutine) {
  int routine_keywords = 0;
  for (const auto& [keyword, type] : sqlkit::Tokenizer::for_dialect("mysql").tables().keywords) {
    if (type != sqlkit::TokenType::PROCEDURE && type != sqlkit::TokenType::FUNCTION) continue;
    ++routine_keywords;
    EXPECT_TRUE(may_hold_headers(keyword)) << keyword;
  }
  EXPECT_GE(routine_keywords, 2);
}

TEST(MysqlHeaderProbe, ScriptsWithAndWithoutHeaderWords) {
  EXPECT_FALSE(may_hold_headers("INSERT INTO t SELECT a FROM s; CREATE VIEW v AS SELECT 1;"));
  EXPECT_TRUE(may_hold_headers("create procedure p() begin end"));
  EXPECT_TRUE(may_hold_headers("ALTER EVENT e RENAME TO f"));
  EXPECT_TRUE(may_hold_headers("CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'u')"));
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles::mysql
