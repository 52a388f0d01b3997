/*
 * Runs Hive, Spark and Databricks queries with LATERAL VIEW and compares the resulting lineage
 * edges and nodes. Most of the checks go through a table of queries, each resolved in a fresh
 * StatementRun so that no graph state carries over. The remaining tests look at the node of a
 * virtual column and at which dialects read the clause.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;

struct Case {
  const char* sql;
  std::vector<std::string> edges;
};

TEST(LateralViews, GeneratorColumnsFeedTheVirtualColumns) {
  // The last query's generator reads no column, so t.x gets no incoming edge, yet it must still be
  // registered for the select list to find it.
  const std::vector<Case> cases = {
      {"SELECT id, tag FROM posts LATERAL VIEW explode(tags) t AS tag",
       {"posts.tags -> t.tag TRANSFORM", "posts.id -> __result__.id DIRECT",
        "t.tag -> __result__.tag DIRECT"}},
      {"SELECT pos, val FROM p LATERAL VIEW posexplode(arr) x AS pos, val",
       {"p.arr -> x.pos TRANSFORM", "p.arr -> x.val TRANSFORM", "x.pos -> __result__.pos DIRECT",
        "x.val -> __result__.val DIRECT"}},
      // Only the first column the call reads feeds the view; OUTER changes nothing.
      {"SELECT v FROM p LATERAL VIEW OUTER explode(map(k, w)) x AS v",
       {"p.k -> x.v TRANSFORM", "x.v -> __result__.v DIRECT"}},
      // Each view is registered before the next one reads it.
      {"SELECT y FROM p LATERAL VIEW explode(a) t1 AS x LATERAL VIEW explode(x) t2 AS y",
       {"p.a -> t1.x TRANSFORM", "t1.x -> t2.y TRANSFORM", "t2.y -> __result__.y DIRECT"}},
      {"SELECT x FROM p LATERAL VIEW explode(array(1, 2)) t AS x", {"t.x -> __result__.x DIRECT"}},
  };
  for (const Case& c : cases) {
    StatementRun run("hive");
    run.run(c.sql);
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    // The whole edge list is compared in order, so an extra, missing or moved edge fails the case.
    EXPECT_THAT(run.edges(), ElementsAreArray(c.edges)) << c.sql;
  }
}

TEST(LateralViews, VirtualColumnsHaveTheViewAsTheirTable) {
  StatementRun run("hive");
  run.run("SELECT id FROM posts LATERAL VIEW explode(tags) t AS tag");
  const LineageNode* tag = run.graph.get_node_by_fqn("t.tag");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->type, NodeType::COLUMN);
  EXPECT_EQ(tag->table, "t");
  EXPECT_EQ(tag->parent_id, "t");
  // No container node is made for the view.
  EXPECT_EQ(run.graph.get_node_by_fqn("t"), nullptr);
}

TEST(LateralViews, OnlyDialectsWithLateralViewsReadThem) {
  const char* sql = "SELECT tag FROM posts LATERAL VIEW explode(tags) t AS tag";
  StatementRun spark("spark");
  spark.run(sql);
  EXPECT_THAT(spark.edges(), Contains("posts.tags -> t.tag TRANSFORM"));
  StatementRun databricks("databricks");
  databricks.run(sql);
  EXPECT_THAT(databricks.edges(), Not(Contains("posts.tags -> t.tag TRANSFORM")));
  // The query must still give some edges, otherwise the check above would also pass on an empty
  // result.
  EXPECT_THAT(databricks.edges(), Not(IsEmpty()));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
