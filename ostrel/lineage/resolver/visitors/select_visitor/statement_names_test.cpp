// The names a statement makes for itself (CTEs, derived tables, column lists) stay its own: no
// other statement reads through them, and no output holds two nodes of one id.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::resolve_script;

struct NamesCase {
  std::string dialect;
  std::string sql;
  std::vector<std::string> present;       // "source -> target", end to end
  std::vector<std::string> absent{};      // "source -> target"
  std::vector<std::string> absent_ids{};  // node ids
};

void expect_names(const std::vector<NamesCase>& cases) {
  for (const NamesCase& row : cases) {
    SCOPED_TRACE(row.dialect + ": " + row.sql);
    LineageGraph graph = resolve_script(row.dialect, row.sql);
    testing::expect_flows(graph, row.present, row.absent, row.absent_ids);
    std::set<std::string> ids;
    for (const LineageNode& node : graph.nodes) {
      EXPECT_TRUE(ids.insert(node.id).second) << "two nodes of id " << node.id;
    }
  }
}

TEST(StatementNames, CtesAndDerivedTablesBelongToTheirStatement) {
  const std::string views =
      "CREATE VIEW a AS WITH source AS (SELECT * FROM raw_a) SELECT x FROM source; "
      "CREATE VIEW b AS WITH source AS (SELECT * FROM raw_b) SELECT y FROM source;";
  const std::string cte_then_table =
      "WITH b AS (SELECT a AS b FROM t) INSERT INTO z SELECT b FROM b; "
      "INSERT INTO y SELECT b FROM b;";
  std::vector<NamesCase> cases = {
      {"postgres", views, {"raw_a.x -> a.x", "raw_b.y -> b.y"}, {"raw_a.y -> b.y"}},
      {"spark", views, {"raw_a.x -> a.x", "raw_b.y -> b.y"}, {"raw_a.y -> b.y"}},
      // Derived tables of one alias in two statements.
      {"mysql",
       "INSERT INTO x SELECT a FROM (SELECT a FROM t) s; "
       "INSERT INTO y SELECT a FROM (SELECT * FROM u) s;",
       {"t.a -> x.a", "u.a -> y.a"},
       {"t.a -> y.a"}},
      // A later statement's table of the CTE's name is that table, not the CTE.
      {"tsql",
       "WITH c AS (SELECT a FROM t) SELECT a FROM c; INSERT INTO z SELECT a FROM c;",
       {"dbo.t.a -> __result___1.a", "dbo.c.a -> dbo.z.a"},
       {"dbo.t.a -> dbo.z.a"},
       {"dbo.c:1.a"}},
      // A CTE that stars over a table written beside it.
      {"postgres",
       "WITH a AS (SELECT * FROM b) INSERT INTO b SELECT * FROM a JOIN d ON 1=1; "
       "INSERT INTO a SELECT * FROM b;",
       {"b.* -> a.*", "d.* -> b.*"},
       {"a.* -> b.*"}},
  };
  for (const char* dialect : {"postgres", "tsql", "mysql", "oracle", "spark"}) {
    auto table = [&](const std::string& name) { return testing::table_id(dialect, name); };
    cases.push_back(
        {dialect,
         cte_then_table,
         {table("t") + ".a -> " + table("z") + ".b", table("b") + ".b -> " + table("y") + ".b"},
         {table("t") + ".a -> " + table("y") + ".b"}});
  }
  expect_names(cases);
}

TEST(StatementNames, ColumnListsOverAStarNameTheColumns) {
  expect_names({
      {"postgres",
       "WITH c (x) AS (SELECT * FROM (SELECT a FROM t) s) SELECT x FROM c; SELECT c.a FROM c;",
       {"t.a -> __result___1.x", "c.a -> __result___2.a"},
       {"t.a -> __result___2.a"},
       {"c:1.a"}},
      {"duckdb",
       "WITH c (x, a) AS (SELECT * FROM (SELECT a, b FROM t) s) SELECT x, a FROM c;",
       {"t.a -> __result__.x", "t.b -> __result__.a", "t.a -> c.x", "t.b -> c.a"},
       {"t.a -> __result__.a", "t.b -> __result__.x"}},
      {"postgres",
       "SELECT x FROM (SELECT * FROM (SELECT a FROM t) s) c (x); SELECT c.a FROM c;",
       {"t.a -> __result___1.x", "c.a -> __result___2.a"},
       {"t.a -> __result___2.a"},
       {"c:1.a"}},
      // Names that trade places.
      {"postgres",
       "SELECT b, a FROM (SELECT a, b FROM t) c (b, a)",
       {"t.a -> __result__.b", "t.b -> __result__.a"},
       {"t.a -> __result__.a"}},
  });
}

TEST(StatementNames, APostgresViewReadsTheCurrentSchema) {
  expect_names({
      {"postgres",
       "CREATE VIEW mart.v AS SELECT c.id FROM customers c",
       {"customers.id -> mart.v.id"},
       {},
       {"mart.customers.id"}},
      {"redshift",
       "CREATE VIEW mart.v AS SELECT id FROM customers",
       {"customers.id -> mart.v.id"},
       {},
       {"mart.customers.id"}},
  });
}

}  // namespace
}  // namespace ostrel::lineage::resolver
