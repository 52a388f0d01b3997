// Sources joined in every shape the grammars leave them in: each FROM item keeps its own table,
// and merged join columns read the tables they merge.
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::expect_pairs;
using testing::PairCase;

// The last field of a case is the pair a mix-up of sources would give, here the alias p standing
// in for products, or t1.x feeding y. The first query follows q through the derived table s and
// SUM back to sales.qty.
TEST(JoinedSources, JoinsAfterADerivedTableKeepTheirTables) {
  std::vector<PairCase> cases;
  // resolve_joins reads the joins hung under the first FROM item only when the statement has none
  // of its own, and a derived table counts as such an item.
  for (const char* dialect : {"mysql", "mariadb", "doris", "starrocks"}) {
    cases.push_back({dialect,
                     "SELECT s.q, p.name FROM (SELECT pid, SUM(qty) AS q FROM sales GROUP BY pid) "
                     "s JOIN products p ON s.pid = p.id",
                     {"sales.qty -> __result__.q", "products.name -> __result__.name"},
                     "p.name -> __result__.name"});
    cases.push_back({dialect,
                     "SELECT a.x, b.y FROM (SELECT x FROM t1) a, (SELECT y FROM t2) b",
                     {"t1.x -> __result__.x", "t2.y -> __result__.y"},
                     "t1.x -> __result__.y"});
  }
  expect_pairs(cases);
}

// A qualified name reads its own table even when the join merges it; a bare name reads both sides,
// so id gets t1.id and t2.id.
TEST(JoinedSources, MergedJoinColumnsReadWhatTheyMerge) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"postgres", "mysql", "duckdb"}) {
    cases.push_back({dialect,
                     "SELECT t1.id AS a FROM t1 JOIN t2 USING (id)",
                     {"t1.id -> __result__.a"},
                     "t2.id -> __result__.a"});
    cases.push_back({dialect,
                     "SELECT id FROM t1 JOIN t2 USING (id)",
                     {"t1.id -> __result__.id", "t2.id -> __result__.id"},
                     ""});
    // NATURAL names no columns, so the CREATE TABLE statements supply them. The SELECT comes
    // third, and its result is named __result___3.
    cases.push_back({dialect,
                     "CREATE TABLE t1 (id INT, a INT); CREATE TABLE t2 (id INT, b INT); "
                     "SELECT t2.id AS k FROM t1 NATURAL JOIN t2",
                     {"t2.id -> __result___3.k"},
                     "t1.id -> __result___3.k"});
    cases.push_back({dialect,
                     "CREATE TABLE t1 (id INT, a INT); CREATE TABLE t2 (id INT, b INT); "
                     "SELECT id FROM t1 NATURAL JOIN t2",
                     {"t1.id -> __result___3.id", "t2.id -> __result___3.id"},
                     ""});
  }
  expect_pairs(cases);
}

// In the second case events declares only id, so kind comes from the child events_2024, registered
// along with its joined parent. In the first, the ON equality also gives events.id -> users.id,
// while x.id reads events alone.
TEST(JoinedSources, AnInheritingChildKeepsTheJoinChain) {
  expect_pairs({
      {"postgres",
       "CREATE TABLE events (id INT, at DATE); CREATE TABLE events_2024 (kind TEXT) INHERITS "
       "(events); INSERT INTO x (id, name) SELECT e.id, u.name FROM events e JOIN users u ON "
       "e.id = u.id",
       {"events.id -> x.id", "users.name -> x.name", "events.id -> users.id"},
       "users.id -> x.id"},
      {"postgres",
       "CREATE TABLE events (id INT); CREATE TABLE events_2024 (kind TEXT) INHERITS (events); "
       "INSERT INTO x (id, kind) SELECT u.id, e.kind FROM users u JOIN events e ON e.id = u.id",
       {"users.id -> x.id", "events_2024.kind -> x.kind"},
       "events.id -> x.id"},
  });
}

}  // namespace
}  // namespace ostrel::lineage::resolver
