/*
 * Runs CREATE ... AS scripts and checks how the query's outputs reach the created table or view.
 * Simple cases are rows of a parameterized suite that list the edges that must and must not
 * appear. The separate tests cover what needs other checks: repeated targets, stars, key columns
 * and structure copies. Each script runs in its own StatementRun, so the order of statements
 * inside one script is what decides which tables are already known.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::column_names;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::node_of;
using ::testing::Not;
using testing::StatementRun;

// One row of the parameterized suite. The last field defaults to empty, so a row with nothing to
// rule out can leave it off.
struct CtasCase {
  const char* dialect;
  const char* sql;
  std::vector<std::string> expected;  // edges that must be there
  std::vector<std::string> absent{};  // edges that must not
};

class CreateAsQuery : public ::testing::TestWithParam<CtasCase> {};

// Extra edges pass unnoticed unless the row lists them as absent, but any warning fails the row.
TEST_P(CreateAsQuery, FeedsTheTargetThroughItsIntermediate) {
  StatementRun run(GetParam().dialect);
  run.run(GetParam().sql);
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  for (const std::string& edge : GetParam().expected) EXPECT_THAT(run.edges(), Contains(edge));
  for (const std::string& edge : GetParam().absent) EXPECT_THAT(run.edges(), Not(Contains(edge)));
}

// These register as "Queries/CreateAsQuery", apart from the plain tests below that use the bare
// suite name. In the sales.daily row the intermediate keeps the alias Amount as written, while the
// target column is amount, the name as the dialect reads it. The typed list (x INT) gives no
// positional names, so output a stays t.a.
INSTANTIATE_TEST_SUITE_P(
    Queries, CreateAsQuery,
    ::testing::Values(CtasCase{"mysql",
                               "CREATE TABLE new_t AS SELECT 1 AS a",
                               {"__new_t_src__.a -> new_t.a DIRECT"}},
                      CtasCase{"mysql",
                               "CREATE TABLE sales.daily AS SELECT id AS Amount FROM s",
                               {"s.id -> __sales.daily_src__.Amount DIRECT",
                                "__sales.daily_src__.Amount -> sales.daily.amount DIRECT"}},
                      // A column list of bare names renames the outputs by position.
                      CtasCase{"postgres",
                               "CREATE TABLE t (x, y) AS SELECT a, b FROM s",
                               {"s.a -> __t_src__.a DIRECT", "__t_src__.a -> t.x DIRECT",
                                "__t_src__.b -> t.y DIRECT"},
                               {"__t_src__.a -> t.a DIRECT"}},
                      CtasCase{"oracle",
                               "CREATE TABLE t (x, y) AS SELECT a, b FROM s",
                               {"__t_src__.a -> t.x DIRECT", "__t_src__.b -> t.y DIRECT"}},
                      // Declared columns keep the name rule: the outputs come beside them.
                      CtasCase{"mysql",
                               "CREATE TABLE t (x INT) AS SELECT a FROM s",
                               {"__t_src__.a -> t.a DIRECT"},
                               {"__t_src__.a -> t.x DIRECT"}},
                      CtasCase{"mysql",
                               "CREATE TABLE t AS SELECT a FROM s WHERE b > 1",
                               {"__t_src__.a -> t.a DIRECT"},
                               {"__t_src__.* -> t.* DIRECT"}}));

// A set operation takes its output names from its first query, so the target column is a and not
// b, for views and tables alike.
TEST(CreateAsQuery, SetOperationsFeedTheTarget) {
  for (const char* sql : {"CREATE VIEW v AS SELECT a FROM s UNION SELECT b FROM u",
                          "CREATE TABLE v AS SELECT a FROM s INTERSECT SELECT b FROM u",
                          "CREATE TABLE v AS SELECT a FROM s EXCEPT SELECT b FROM u"}) {
    StatementRun run;
    run.run(sql);
    EXPECT_THAT(run.edges(), Contains("__v_src__.a -> v.a DIRECT")) << sql;
  }
}

// The second query finds the intermediate already filled, so it ends up holding both a and b, and
// each still feeds its own column of t. The two statements together leave exactly one warning.
TEST(CreateAsQuery, ATargetMadeTwiceSharesItsIntermediate) {
  StatementRun run;
  run.run("CREATE TABLE t AS SELECT a FROM s; CREATE TABLE t AS SELECT b FROM u");
  EXPECT_THAT(run.edges(), Contains("__t_src__.a -> t.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__t_src__.b -> t.b DIRECT"));
  EXPECT_THAT(run.warning_codes(), ElementsAre("LINEAGE"));
}

// Nothing declares t1, so its columns can't be listed and the star itself is passed on to t2,
// without the expanded mark.
TEST(CreateAsQuery, AStarOverUnknownTablesReachesTheTarget) {
  StatementRun run;
  run.run("CREATE TABLE t2 AS SELECT * FROM t1");
  EXPECT_THAT(run.edges(), Contains("__t2_src__.* -> t2.* DIRECT"));
  EXPECT_FALSE(node_of(run, "t2").metadata.contains("_star_expanded"));
}

// With t1 declared first, each FROM table is known. The target is marked as expanded and the star
// is left behind in the intermediate.
TEST(CreateAsQuery, AStarOverDeclaredTablesIsExpanded) {
  StatementRun run;
  run.run("CREATE TABLE t1 (a INT, b INT); CREATE TABLE t2 AS SELECT * FROM t1");
  EXPECT_EQ(node_of(run, "t2").metadata.at("_star_expanded"), true);
  EXPECT_THAT(run.edges(), Not(Contains("__t2_src__.* -> t2.* DIRECT")));
}

// The DISTRIBUTE BY clause is written before the query, yet t.a exists only once the query's
// outputs are added, so marking has to come last. A column that is no key stays unset rather than
// false.
TEST(CreateAsQuery, KeyColumnsAreMarkedAfterTheQuery) {
  StatementRun run("gaussdb");
  run.run("CREATE TABLE t DISTRIBUTE BY HASH (a) AS SELECT a, b FROM s");
  EXPECT_EQ(node_of(run, "t.a").is_distribution_key, true);
  EXPECT_EQ(node_of(run, "t.b").is_distribution_key, std::nullopt);
}

// Copying a structure carries no lineage, so no edges appear at all. The declared s gives t its
// columns in order, while the undeclared source leaves a star on both itself and u.
TEST(CreateAsQuery, TableCopiesTakeTheSourcesColumnNames) {
  StatementRun run("postgres");
  run.run(
      "CREATE TABLE s (x INT, y INT); CREATE TABLE t AS TABLE s WITH NO DATA; "
      "CREATE TABLE u AS TABLE nowhere WITH NO DATA",
      "custompostgres");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(column_names(run, "t"), ElementsAre("x", "y"));
  EXPECT_THAT(column_names(run, "nowhere"), ElementsAre("*"));
  EXPECT_THAT(column_names(run, "u"), ElementsAre("*"));
  EXPECT_THAT(run.edges(), IsEmpty());
}

}  // namespace
}  // namespace ostrel::lineage::resolver
