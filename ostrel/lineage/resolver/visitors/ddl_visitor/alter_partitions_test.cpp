/*
 * Runs ALTER TABLE statements on a small parent table and checks the table metadata and column
 * nodes they leave in the graph. The fixture builds the parent m with two columns and a star
 * before each test, and the tests then run further statements against the same graph. Metadata is
 * compared as dumped JSON text, so an extra key, a missing key or another key order fails a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::StatementRun;

class AlterPartitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialect has to be registered before the first run that names it, which is the next line.
    parser::dialects::register_postgresql_dialect();
    run.run("ALTER TABLE m ADD COLUMN id INT, ADD COLUMN amount INT", "custompostgres");
    // The star is added by hand so that a test can show it is not copied.
    run.graph.add_node({.name = "*", .fqn = "m.*", .table = "m", .parent_id = "m"});
  }
  std::string meta(const std::string& fqn) const {
    const LineageNode* node = run.graph.get_node_by_fqn(fqn);
    // "absent" sets a missing node apart from a node with empty metadata.
    return node == nullptr ? "absent" : node->metadata.dump();
  }
  bool has(const std::string& fqn) const { return run.graph.has_node(fqn); }

  StatementRun run{"postgres"};
};

TEST_F(AlterPartitionsTest, AttachCopiesTheParentColumnsButNotItsStar) {
  run.run("ALTER TABLE m ATTACH PARTITION m_2024 FOR VALUES FROM (1) TO (5)", "custompostgres");
  EXPECT_EQ(meta("m_2024"),
            R"j({"partition_of":"m","partition_bound":"FOR VALUES FROM ( 1 ) TO ( 5 )"})j");
  EXPECT_TRUE(has("m_2024.id") && has("m_2024.amount"));
  EXPECT_FALSE(has("m_2024.*"));
  EXPECT_TRUE(run.edges().empty());
}

// The partitions p1 and p2 are unknown until the merge names them, so their columns can only come
// from m. The expected text for p12 holds the keys of the merge followed by those of the split.
TEST_F(AlterPartitionsTest, MergeAndSplitRecordWhereEachPartitionWent) {
  run.run(
      "ALTER TABLE m MERGE PARTITIONS (p1, p2) INTO p12;"
      "ALTER TABLE m SPLIT PARTITION p12 INTO (PARTITION a FOR VALUES FROM (1) TO (5),"
      " PARTITION b FOR VALUES FROM (5) TO (9))",
      "custompostgres");
  EXPECT_EQ(meta("p1"), R"j({"status":"merged","merged_into":"p12"})j");
  EXPECT_EQ(
      meta("p12"),
      R"j({"partition_of":"m","merged_from":["p1","p2"],"status":"split","split_into":["a","b"]})j");
  EXPECT_EQ(meta("b"),
            R"j({"partition_of":"m","partition_bound":"FOR VALUES FROM ( 5 ) TO ( 9 )"})j");
  for (const char* column : {"p1.id", "p2.amount", "p12.id", "a.amount", "b.id"}) {
    EXPECT_TRUE(has(column)) << column;
  }
}

// The exact text for q also shows that partition_of and partition_bound are gone after the detach.
TEST_F(AlterPartitionsTest, DetachAndNoInheritGiveTheTableItsOwnColumns) {
  run.run(
      "ALTER TABLE m ATTACH PARTITION q FOR VALUES IN (1);"
      "ALTER TABLE m DETACH PARTITION q;"
      "ALTER TABLE c ADD COLUMN id BIGINT;"
      "ALTER TABLE c NO INHERIT m",
      "custompostgres");
  EXPECT_EQ(meta("q"), R"j({"status":"detached","detached_from":"m"})j");
  EXPECT_EQ(meta("c"), R"j({"no_inherit_from":"m"})j");
  EXPECT_EQ(run.graph.get_node_by_fqn("c.id")->data_type, "BIGINT");  // kept, not overwritten
  EXPECT_TRUE(has("c.amount"));
}

// The same constraint is validated twice on purpose: both entries are expected.
TEST_F(AlterPartitionsTest, ConstraintActionsAreListedOnTheTable) {
  run.run(
      "ALTER TABLE m VALIDATE CONSTRAINT ck; ALTER TABLE m VALIDATE CONSTRAINT ck;"
      "ALTER TABLE m RENAME CONSTRAINT a TO b",
      "custompostgres");
  EXPECT_EQ(
      meta("m"),
      R"j({"validated_constraints":["ck","ck"],"renamed_constraints":[{"old":"a","new":"b"}]})j");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
