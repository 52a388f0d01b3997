/*
 * Checks which columns a CREATE TABLE flags as distribution or partition keys, over several
 * dialects. The flagged helper turns a table's nodes into a set of prefixed names, and the tests
 * compare that set with the expected one, so a missing flag fails as surely as an extra one. A
 * second table with overlapping column names shows that the flags stay within the created table.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::IsEmpty;
using testing::StatementRun;

// The columns of `table` flagged as distribution (d) and partition (p) keys, field and metadata
// agreeing.
std::set<std::string> flagged(const StatementRun& run, const std::string& table) {
  std::set<std::string> out;
  for (const LineageNode* node : run.graph.nodes_of_table(table)) {
    bool distribution = node->is_distribution_key == true;
    bool partition = node->is_partition_key == true;
    // Compared as booleans, so a field set without its metadata entry fails, and so does an entry
    // without its field.
    EXPECT_EQ(distribution, node->metadata.contains("distribution_key")) << node->fqn;
    EXPECT_EQ(partition, node->metadata.contains("partition_key")) << node->fqn;
    // The prefix keeps the two kinds apart in one set: a column that is both would appear as d:a
    // and p:a. The name keeps the letter case of its declaration.
    if (distribution) out.insert("d:" + node->name);
    if (partition) out.insert("p:" + node->name);
  }
  return out;
}

TEST(KeyColumns, PropertiesFlagTheTablesColumns) {
  struct Case {
    const char* dialect;
    const char* sql;
    std::set<std::string> flagged;
  };
  // KEY(id) must flag the column declared as ID, and the result shows ID. YEAR(created_at) flags
  // the column inside the function call. REPLICATION and ENGINE name no column, so their sets are
  // empty.
  for (const Case& c : {
           Case{"gaussdb",
                "CREATE TABLE t (a INT, b INT, c INT) DISTRIBUTE BY HASH (a, b)",
                {"d:a", "d:b"}},
           Case{"gaussdb", "CREATE TABLE t (a INT) DISTRIBUTE BY REPLICATION", {}},
           Case{"mysql",
                "CREATE TABLE t (ID INT, x INT) PARTITION BY KEY(id) PARTITIONS 4",
                {"p:ID"}},
           Case{"mysql",
                "CREATE TABLE t (a INT, b INT, c INT) PARTITION BY RANGE COLUMNS(a, b) "
                "(PARTITION p0 VALUES LESS THAN (1, 2))",
                {"p:a", "p:b"}},
           Case{"mysql",
                "CREATE TABLE t (created_at DATE, x INT) PARTITION BY RANGE (YEAR(created_at)) "
                "(PARTITION p0 VALUES LESS THAN (2000))",
                {"p:created_at"}},
           Case{"gaussdb",
                "CREATE TABLE t (Id INT, v INT) PARTITION BY RANGE (id) (PARTITION p1 VALUES LESS "
                "THAN (10))",
                {"p:Id"}},
           Case{"mysql", "CREATE TABLE t (a INT) ENGINE=InnoDB", {}},
       }) {
    StatementRun run(c.dialect);
    // The other table is created first, with columns a, id and b that share names with the keys
    // below. A match by column name alone would flag them as well.
    run.run(std::string("CREATE TABLE other (a INT, id INT, b INT); ") + c.sql);
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_EQ(flagged(run, "t"), c.flagged) << c.sql;
    EXPECT_THAT(flagged(run, "other"), IsEmpty()) << c.sql;
  }
}

// DISTRIBUTED BY HASH(k1) flags k1 only; k2 and the bucket count leave no mark.
TEST(KeyColumns, DorisDistributionKeys) {
  StatementRun run("doris");
  run.run("CREATE TABLE t (k1 INT, k2 INT) DISTRIBUTED BY HASH(k1) BUCKETS 10", "doris");
  EXPECT_EQ(flagged(run, "t"), std::set<std::string>{"d:k1"});
}

}  // namespace
}  // namespace ostrel::lineage::resolver
