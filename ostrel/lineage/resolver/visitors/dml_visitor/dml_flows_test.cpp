// What data-changing statements write, in the shapes particular engines give them.
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::expect_pairs;
using testing::PairCase;

// VALUES items pair with the column list by position, but their names are looked up in the SELECT.
// So amount, second in the SELECT, must not reach at, the second column, which takes SYSDATE,
// shown as CURRENT_TIMESTAMP(). In the second case each INTO has its own pairing: amount feeds
// both t.total and u.k. The last string of a case is the pair that must not appear.
TEST(DmlFlows, InsertAllValuesMapTheColumns) {
  expect_pairs({
      {"oracle",
       "INSERT ALL INTO t (id, at) VALUES (id, SYSDATE) SELECT id, amount FROM s",
       {"s.id -> t.id", "__constants__.CURRENT_TIMESTAMP() -> t.at"},
       "s.amount -> t.at"},
      {"oracle",
       "INSERT ALL INTO t (id, total) VALUES (id, amount * 2) INTO u (k) VALUES (amount) "
       "SELECT id, amount FROM s",
       {"s.id -> t.id", "s.amount -> t.total", "s.amount -> u.k"},
       "s.id -> u.k"},
  });
}

// DELETE WHERE belongs to the matched branch and must not swallow the WHEN NOT MATCHED after it.
// Only the INSERT writes tgt.id, so src.id -> tgt.id proves that branch survived. The second case
// drops the parentheses and puts a WHERE on the UPDATE first.
TEST(DmlFlows, MergeWithDeleteWhereKeepsBothBranches) {
  expect_pairs({
      {"oracle",
       "MERGE INTO tgt t USING src s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = s.v "
       "DELETE WHERE (t.v < 0) WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, s.v)",
       {"src.v -> tgt.v", "src.id -> tgt.id"},
       "src.id -> tgt.v"},
      {"oracle",
       "MERGE INTO tgt t USING src s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = s.v "
       "WHERE s.v > 0 DELETE WHERE t.v < 0 WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id)",
       {"src.v -> tgt.v", "src.id -> tgt.id"},
       "src.id -> tgt.v"},
  });
}

// An unquoted key is a reserved word in MySQL, not a column name. The column a before it still
// takes its value, 1, and the 2 must not land in a column named after the keyword.
TEST(DmlFlows, AReservedWordInTheColumnListWritesNoColumn) {
  expect_pairs({
      {"mysql", "INSERT INTO t (key) VALUES (1)", {}, "__constants__.1 -> t.INDEX"},
      {"mysql",
       "INSERT INTO t (a, key) VALUES (1, 2)",
       {"__constants__.1 -> t.a"},
       "__constants__.2 -> t.INDEX"},
  });
  // The statement is reported as a warning on the returned graph, and resolve_script still returns
  // normally.
  LineageGraph graph = testing::resolve_script("mysql", "INSERT INTO t (key) VALUES (1)");
  std::vector<std::string> codes;
  for (const ParseWarning& warning : graph.warnings) codes.push_back(warning.code);
  EXPECT_THAT(codes, ::testing::Contains("PARSE_ERROR"));
}

// With TO, the rows go to the named table, so agg_daily gets the columns and mv must not. The call
// count() reads no column, so no pair is listed for n.
TEST(DmlFlows, MaterializedViewToWritesItsTargetTable) {
  expect_pairs({
      {"clickhouse",
       "CREATE MATERIALIZED VIEW mv TO agg_daily AS SELECT toDate(ts) AS day, count() AS n "
       "FROM events GROUP BY day",
       {"events.ts -> agg_daily.day"},
       "events.ts -> mv.day"},
  });
}

// count(*) names no column, so orders.status can come only from the FILTER condition. The alias
// paid must not be taken for a column of orders.
TEST(DmlFlows, FilteredAggregatesReadTheirFilter) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"postgres", "duckdb", "sqlite"}) {
    cases.push_back({dialect,
                     "SELECT count(*) FILTER (WHERE status = 'paid') AS paid FROM orders",
                     {"orders.status -> __result__.paid"},
                     "orders.paid -> __result__.paid"});
  }
  expect_pairs(cases);
}

// An arrow inside a call can also be read as a lambda, which would make doc a parameter instead of
// a column of t; the __lambda__ pair would show that reading.
TEST(DmlFlows, JsonArrowInsideACallIsTheOperator) {
  expect_pairs({
      {"mysql",
       "SELECT JSON_UNQUOTE(doc->'$.c') AS c FROM t",
       {"t.doc -> __result__.c"},
       "__lambda__.doc -> __result__.c"},
      {"mysql", "INSERT INTO x (c) SELECT JSON_UNQUOTE(doc->>'$.c') FROM t", {"t.doc -> x.c"}, ""},
  });
}

}  // namespace
}  // namespace ostrel::lineage::resolver
