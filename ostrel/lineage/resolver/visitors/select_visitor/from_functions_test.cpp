// Calls in FROM, LATERAL and APPLY read their arguments, and functions the script defines give
// their result columns from their bodies.
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::expect_pairs;
using testing::PairCase;

// Each row lists pairs that must be found and, last, one that must not. The output has to lead
// back to the column passed as argument, such as orders.tags, and not stop at a placeholder under
// __lateral__ or __constants__.
TEST(FromFunctions, ArgumentsOfCallsInFromAreRead) {
  expect_pairs({
      {"postgres",
       "SELECT e.item FROM orders o, jsonb_array_elements(o.items) AS e(item)",
       {"orders.items -> __result__.item"},
       "__constants__.o.items -> __result__.item"},
      {"postgres",
       "SELECT kv.key, kv.value FROM orders o CROSS JOIN LATERAL jsonb_each(o.attrs) AS kv",
       {"orders.attrs -> __result__.key", "orders.attrs -> __result__.value"},
       "__lateral__.kv.value -> __result__.value"},
      {"postgres",
       "SELECT u.tag FROM orders o CROSS JOIN LATERAL unnest(o.tags) AS u(tag)",
       {"orders.tags -> __result__.tag"},
       "__lateral__.u.tag -> __result__.tag"},
      {"postgres",
       "SELECT u.tag, u.n FROM orders o CROSS JOIN LATERAL unnest(o.tags) WITH ORDINALITY AS "
       "u(tag, n)",
       {"orders.tags -> __result__.tag"},
       "__lateral__.u.tag -> __result__.tag"},
      {"tsql",
       "SELECT p.id, s.value FROM posts p CROSS APPLY STRING_SPLIT(p.tags, ',') s",
       {"dbo.posts.tags -> __result__.value", "dbo.posts.id -> __result__.id"},
       "__lateral__.s.value -> __result__.value"},
      {"tsql",
       "SELECT p.id, s.value FROM posts p OUTER APPLY STRING_SPLIT(p.tags, ',') AS s",
       {"dbo.posts.tags -> __result__.value"},
       "__lateral__.s.value -> __result__.value"},
  });
}

// Column aliases match the calls by position: a belongs to unnest and b to generate_series, so the
// 5 may reach b but not a.
TEST(FromFunctions, RowsFromFeedsEachPositionFromItsOwnCall) {
  expect_pairs({
      {"postgres",
       "SELECT r.a, r.b FROM ROWS FROM (unnest(ARRAY[1, 2]), generate_series(5, 7)) AS r(a, b)",
       {"__constants__.5 -> __result__.b", "__constants__.ARRAY(1, 2) -> __result__.a"},
       "__constants__.5 -> __result__.a"},
      {"postgres",
       "SELECT t.x, r.a FROM t, ROWS FROM (unnest(t.arr)) AS r(a)",
       {"t.arr -> __result__.a", "t.x -> __result__.x"},
       "__constants__.t.arr -> __result__.a"},
  });
}

// Here the alias q stands inside the outer parentheses, and q.id must still resolve. The column v
// is selected in the inner query but not outside, so it must not reach the result.
TEST(FromFunctions, DoubleParenthesisedDerivedTableIsTheQuery) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"postgres", "mysql", "tsql"}) {
    // Table ids differ by dialect, with T-SQL adding a schema as in dbo.s, so the expected pairs
    // are built from the id for each one.
    const std::string s = testing::table_id(dialect, "s");
    cases.push_back({dialect,
                     "SELECT q.id FROM ((SELECT id, v FROM s) q)",
                     {s + ".id -> __result__.id"},
                     s + ".v -> __result__.id"});
  }
  expect_pairs(cases);
}

// The declared names x and y take the body's columns by position: b_col comes first and feeds x,
// although the names suggest otherwise. A function found in the script must not also show up as a
// __func__ source. For read_parquet there is no body to read, and its name must not become a
// column of the target.
TEST(FromFunctions, ScriptDefinedFunctionsGiveTheirBodiesColumns) {
  expect_pairs({
      {"postgres",
       "CREATE FUNCTION f() RETURNS TABLE(x INT, y INT) AS $$ SELECT b_col, a_col FROM s $$ "
       "LANGUAGE sql; INSERT INTO t (x, y) SELECT x, y FROM f()",
       {"s.b_col -> t.x", "s.a_col -> t.y"},
       "s.a_col -> t.x"},
      {"postgres",
       "CREATE FUNCTION util.f() RETURNS TABLE(x INT) AS $$ SELECT b_col FROM s $$ "
       "LANGUAGE sql; INSERT INTO t (x) SELECT x FROM util.f()",
       {"s.b_col -> t.x"},
       "__func__.F -> t.x"},
      {"tsql",
       "CREATE FUNCTION dbo.f() RETURNS TABLE AS RETURN (SELECT b_col AS x FROM s); "
       "INSERT INTO t (x) SELECT x FROM dbo.f()",
       {"dbo.s.b_col -> dbo.t.x"},
       "__func__.F -> dbo.t.x"},
      {"duckdb",
       "INSERT INTO tgt SELECT * FROM read_parquet('a')",
       {},
       "__func__.READ_PARQUET -> tgt.read_parquet"},
  });
}

}  // namespace
}  // namespace ostrel::lineage::resolver
