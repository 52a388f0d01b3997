// How the names a query writes find their objects: field paths inside a column, names of four
// parts, one node per object however it is spelled, names that are no column of the table.
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::expect_pairs;
using testing::PairCase;

TEST(ObjectNames, FieldPathsReadTheColumnOfTheFromTable) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"spark", "databricks", "hive", "duckdb", "trino", "presto"}) {
    cases.push_back({dialect,
                     "SELECT widget.asset.id FROM t",
                     {"t.widget -> __result__.id"},
                     "widget.asset.id -> __result__.id"});
    cases.push_back({dialect,
                     "SELECT e.payload.user.name FROM events e",
                     {"events.payload -> __result__.name"},
                     "e.payload.user.name -> __result__.name"});
  }
  for (const char* dialect : {"spark", "databricks", "duckdb"}) {
    cases.push_back({dialect,
                     "CREATE TABLE t (widget STRUCT(asset STRUCT(id INT))); "
                     "SELECT widget.asset.id FROM t",
                     {"t.widget -> __result___2.id"},
                     "widget.asset.id -> __result___2.id"});
  }
  for (const char* dialect : {"spark", "databricks", "hive"}) {
    cases.push_back({dialect,
                     "SELECT item.sku FROM orders o LATERAL VIEW explode(o.items) t AS item",
                     {"orders.items -> __result__.sku"},
                     "item.sku -> __result__.sku"});
  }
  expect_pairs(cases);
}

TEST(ObjectNames, LongNamesKeepEveryPart) {
  expect_pairs({
      {"tsql",
       "SELECT c.id FROM srv1.salesdb.dbo.customers c",
       {"srv1.salesdb.dbo.customers.id -> __result__.id"},
       "salesdb.dbo.customers.id -> __result__.id"},
      {"tsql",
       "INSERT INTO t (id) SELECT id FROM srv1.salesdb.dbo.customers",
       {"srv1.salesdb.dbo.customers.id -> __insert_src__.id"},
       "salesdb.dbo.customers.id -> __insert_src__.id"},
  });
}

TEST(ObjectNames, OneObjectIsOneNodeHoweverItIsSpelled) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"oracle", "db2"}) {
    cases.push_back({dialect,
                     "CREATE TABLE HR.Employees (id INT); INSERT INTO x (id) SELECT id FROM "
                     "hr.employees",
                     {"HR.Employees.id -> __insert_src__.id"},
                     "hr.employees.id -> __insert_src__.id"});
  }
  for (const char* dialect : {"mysql", "tsql", "spark", "duckdb"}) {
    cases.push_back({dialect,
                     "SELECT col1, COL1 FROM tab2",
                     {"tab2.col1 -> __result__.col1", "tab2.col1 -> __result__.COL1_2"},
                     "tab2.COL1 -> __result__.COL1_2"});
  }
  cases.push_back({"postgres",
                   "SELECT \"MixedCase\" FROM t",
                   {"t.MixedCase -> __result__.MixedCase"},
                   "t.mixedcase -> __result__.MixedCase"});
  expect_pairs(cases);
}

TEST(ObjectNames, GroupByAndHavingReadSelectAliases) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"duckdb", "clickhouse", "mysql", "postgres"}) {
    cases.push_back({dialect,
                     "INSERT INTO r (k, c) SELECT upper(name) AS k, count(*) AS c FROM t "
                     "GROUP BY k HAVING c > 1",
                     {"t.name -> __insert_src__.k"},
                     "t.c -> __insert_src__.*"});
    cases.push_back({dialect,
                     "SELECT upper(name) AS k, count(*) AS c FROM t GROUP BY k HAVING c > 1",
                     {"t.name -> __result__.k"},
                     "t.k -> __result__.*"});
  }
  expect_pairs(cases);
}

TEST(ObjectNames, AColumnTheDeclaredTableLacksIsFlaggedNotTrusted) {
  for (const char* dialect : {"postgres", "mysql"}) {
    SCOPED_TRACE(dialect);
    LineageGraph graph = testing::resolve_script(
        dialect, "CREATE TABLE t (col1 INT); SELECT greatest(col1, nope) AS g FROM t");
    const LineageNode* nope = nullptr;
    const LineageNode* col1 = nullptr;
    for (const LineageNode& node : graph.nodes) {
      if (node.id == "t.nope") nope = &node;
      if (node.id == "t.col1") col1 = &node;
    }
    ASSERT_NE(nope, nullptr);
    ASSERT_NE(col1, nullptr);
    EXPECT_LT(nope->confidence, 0.5);
    EXPECT_DOUBLE_EQ(col1->confidence, 1.0);
    std::vector<std::string> messages;
    for (const ParseWarning& warning : graph.warnings) messages.push_back(warning.message);
    EXPECT_THAT(messages, ::testing::Contains(::testing::HasSubstr("'nope'")));
  }
}

TEST(ObjectNames, StarModifiersKeepExcludedColumnsOut) {
  const std::string ddl =
      "CREATE TABLE users (id INT, name TEXT, ssn TEXT); "
      "CREATE TABLE users_safe (id INT, name TEXT); ";
  std::vector<PairCase> cases;
  for (const auto& [dialect, star] : std::vector<std::pair<std::string, std::string>>{
           {"duckdb", "* EXCLUDE (ssn)"},
           {"databricks", "* EXCEPT (ssn)"},
       }) {
    cases.push_back({dialect,
                     ddl + "INSERT INTO users_safe SELECT " + star + " FROM users",
                     {"users.name -> users_safe.name"},
                     "users.ssn -> users_safe.name"});
  }
  for (const char* dialect : {"duckdb"}) {
    cases.push_back({dialect,
                     "CREATE TABLE users (id INT, name TEXT); "
                     "SELECT * REPLACE (upper(name) AS name) FROM users",
                     {"users.name -> __result___2.name", "users.id -> __result___2.id"},
                     "users.id -> __result___2.name"});
  }
  expect_pairs(cases);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
