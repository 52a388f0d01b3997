// Select items keep their own place and name in what a statement writes.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::resolve_script;

// Holds one statement with the flows, nodes and warnings its graph must or must not have. Rows are
// filled by position, so a test that sets a later field passes {} for each one it skips, and
// reordering the fields would move those lists to another check without a compile error.
struct PlaceCase {
  std::string dialect;
  std::string sql;
  std::vector<std::string> present;  // "source -> target", end to end
  std::vector<std::string> absent{};
  std::vector<std::string> absent_ids{};  // node ids
  std::vector<std::string> warnings{};    // "CODE: text the message holds"
  std::vector<std::string> absent_warning_codes{};
};

// Resolves each row into a graph of its own, so nothing carries over between rows. The checks on
// warnings are EXPECT ones: a failed one is reported and the remaining rows still run.
void expect_places(const std::vector<PlaceCase>& cases) {
  for (const PlaceCase& row : cases) {
    // Adds the dialect and statement to a failure message, since all rows fail on the same source
    // lines.
    SCOPED_TRACE(row.dialect + ": " + row.sql);
    LineageGraph graph = resolve_script(row.dialect, row.sql);
    testing::expect_flows(graph, row.present, row.absent, row.absent_ids);
    std::vector<std::string> warnings;
    // The codes are kept apart from the joined texts so that an unwanted code is compared whole,
    // and not found by chance inside some message.
    std::set<std::string> codes;
    for (const ParseWarning& warning : graph.warnings) {
      warnings.push_back(warning.code + ": " + warning.message);
      codes.insert(warning.code);
    }
    // An empty list checks nothing here: a row that names no warning still passes when the graph
    // has some.
    for (const std::string& wanted : row.warnings) {
      EXPECT_THAT(warnings, ::testing::Contains(::testing::HasSubstr(wanted)));
    }
    for (const std::string& code : row.absent_warning_codes) {
      EXPECT_THAT(codes, ::testing::Not(::testing::Contains(code)));
    }
  }
}

TEST(ColumnPlaces, UnaliasedExpressionsKeepTheirPlaceAndName) {
  std::vector<PlaceCase> cases = {
      {"postgres",
       "CREATE VIEW v AS SELECT o.code::text, o.qty FROM orders o",
       {"orders.code -> v.code", "orders.qty -> v.qty"},
       {"orders.code -> v.qty"}},
      {"postgres",
       "CREATE VIEW v AS SELECT (o.b), o.c COLLATE \"C\", o.a + 1, o.d FROM orders o",
       {"orders.b -> v.b", "orders.c -> v.c", "orders.a -> v._col3", "orders.d -> v.d"},
       {"orders.a -> v.d"}},
  };
  for (const char* dialect : {"spark", "mysql"}) {
    cases.push_back({dialect,
                     "CREATE VIEW v AS SELECT CAST(o.code AS CHAR), o.qty FROM orders o",
                     {"orders.code -> v.code", "orders.qty -> v.qty"},
                     {"orders.code -> v.qty"}});
  }
  // The INSERT lists no target columns and r is not declared, so the names on r can come only from
  // the select items, and the cast must still yield code.
  cases.push_back({"mysql",
                   "INSERT INTO r SELECT CAST(o.code AS CHAR), o.qty FROM orders o",
                   {"orders.code -> r.code", "orders.qty -> r.qty"},
                   {"orders.code -> r.qty"}});
  expect_places(cases);
}

// The table declares its columns, and an alias such as d is not one of them. Its use in GROUP BY,
// HAVING or QUALIFY must therefore make neither a node like events.d nor an UNKNOWN_COLUMN
// warning.
TEST(ColumnPlaces, SelectAliasesInGroupByHavingAndQualifyOverADeclaredTable) {
  std::vector<PlaceCase> cases;
  for (const char* dialect : {"mysql", "duckdb", "clickhouse"}) {
    // The SELECT is the second statement of its script, hence the target __result___2; the scripts
    // of one SELECT further down expect __result__.
    cases.push_back({dialect,
                     "CREATE TABLE events (ts datetime, v int); "
                     "SELECT DATE(ts) AS d, SUM(v) AS s FROM events GROUP BY d HAVING s > 1",
                     {"events.ts -> __result___2.d", "events.v -> __result___2.s"},
                     {},
                     {"events.d", "events.s"},
                     {},
                     {"UNKNOWN_COLUMN"}});
  }
  cases.push_back({"duckdb",
                   "CREATE TABLE events (ts datetime, v int); SELECT DATE(ts) AS d, v FROM events "
                   "QUALIFY row_number() OVER (PARTITION BY d ORDER BY v) = 1",
                   {"events.ts -> __result___2.d"},
                   {},
                   {"events.d"},
                   {},
                   {"UNKNOWN_COLUMN"}});
  // ROLLUP names an output alias; EXTRACT and date_part name their unit by a word, no column.
  for (const char* dialect : {"postgres", "duckdb"}) {
    // The alias slots repeats a real column name, so its flow from bookings.slots is right, while
    // month exists only as an alias and a unit and must be no node in either spelling.
    cases.push_back(
        {dialect,
         "CREATE TABLE bookings (facid int, starttime timestamp, slots int); "
         "SELECT facid, extract(month from starttime) AS month, sum(slots) AS slots "
         "FROM bookings GROUP BY ROLLUP(facid, month) ORDER BY facid, month",
         {"bookings.starttime -> __result___2.month", "bookings.slots -> __result___2.slots"},
         {},
         {"bookings.MONTH", "bookings.month"},
         {},
         {"UNKNOWN_COLUMN"}});
  }
  // The unit is a string in date_part and a bare word in extract; in both, s is the one source.
  cases.push_back({"postgres",
                   "CREATE TABLE b (s timestamp); "
                   "SELECT date_part('month', s) AS m, extract(epoch from s) AS e FROM b",
                   {"b.s -> __result___2.m", "b.s -> __result___2.e"},
                   {},
                   {"b.month", "b.EPOCH"},
                   {},
                   {"UNKNOWN_COLUMN"}});
  expect_places(cases);
}

// The rows go from the strongest evidence to none. In the first, only s is declared and it has
// region, which settles the choice without a warning; in the last nothing decides, so t is taken
// and the guess must be reported.
TEST(ColumnPlaces, AnUnqualifiedColumnOfSeveralTables) {
  expect_places({
      // The table whose declared columns hold it.
      {"postgres",
       "CREATE TABLE s (id int, region text); SELECT region FROM t JOIN s ON s.id = t.id",
       {"s.region -> __result___2.region"},
       {"t.region -> __result___2.region"},
       {"t.region"},
       {},
       {"AMBIGUOUS_COLUMN"}},
      // The table the query qualifies it with elsewhere.
      {"mysql",
       "SELECT region, SUM(x) AS total FROM t JOIN s ON s.id = t.id GROUP BY s.region",
       {"s.region -> __result__.region"},
       {"t.region -> __result__.region"},
       {"t.region"}},
      // Else the first table, saying which others could have it.
      {"postgres",
       "SELECT region FROM t JOIN s ON s.id = t.id",
       {"t.region -> __result__.region"},
       {},
       {},
       {"AMBIGUOUS_COLUMN: Column 'region' may come from any of the tables"}},
  });
}

TEST(ColumnPlaces, RowAliasesAndStructFieldsMakeNoPhantoms) {
  std::vector<PlaceCase> cases;
  for (const char* dialect : {"postgres", "duckdb"}) {
    // count(p) names the row alias and so reads the whole row, written people.*; a node for p
    // itself would be a phantom.
    cases.push_back({dialect,
                     "SELECT p.id, count(p) AS n FROM people p GROUP BY p.id",
                     {"people.* -> __result__.n", "people.id -> __result__.id"},
                     {},
                     {"people.p", "p"}});
  }
  for (const char* dialect : {"duckdb", "spark", "trino"}) {
    // No table in FROM is called payload, so payload.id is a field of a column of events, and the
    // flow starts at that column, not at the field.
    cases.push_back({dialect,
                     "SELECT payload.id AS pid FROM events",
                     {"events.payload -> __result__.pid"},
                     {},
                     {"payload", "payload.id"}});
  }
  expect_places(cases);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
