/*
 * These tests pin down that two pass contexts share no state and that the variable context joins a
 * concatenation only when both operands are quoted.
 */
#include "ostrel/lineage/parser/preprocess/preprocessing.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::parser::preprocess {
namespace {

TEST(PreprocessContextTest, StartsEmptyAndOwnsItsContainers) {
  PreprocessContext first("SELECT 1");
  PreprocessContext second("SELECT 2");
  EXPECT_EQ(first.sql, "SELECT 1");
  EXPECT_TRUE(first.working_sql.empty() && first.scan_sql.empty() && first.proc_name.empty());
  EXPECT_TRUE(first.var_values.empty() && first.refcursor_map.empty() &&
              first.bulk_map_early_keys.empty() && first.call_graph_data.empty());
  EXPECT_EQ(first.anon_ctr, std::vector<int>{0});
  first.extra_statements.push_back("INSERT INTO t VALUES (1)");
  ++first.anon_ctr[0];
  // A push and an increment on the first context must leave the second as it was built.
  EXPECT_TRUE(second.extra_statements.empty());
  EXPECT_EQ(second.anon_ctr, std::vector<int>{0});
}

TEST(SharedVariableContextTest, FoldsOnlyQuotedConcatenations) {
  VariableContext context;
  context.assign("a", "'x' || 'y'");
  // The bare number stops the fold, so b is marked dynamic.
  context.assign("b", "'x' || 5");
  EXPECT_EQ(context.get("a"), "'xy'");
  EXPECT_TRUE(context.is_dynamic("b"));
  EXPECT_EQ(context.fold("SELECT @a"), "SELECT 'xy'");
}

}  // namespace
}  // namespace ostrel::lineage::parser::preprocess
