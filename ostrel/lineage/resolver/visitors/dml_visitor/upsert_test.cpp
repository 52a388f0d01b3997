/*
 * Runs INSERT statements with upsert clauses and compares the edges they leave, written as "source
 * -> target TYPE" with the expression in brackets for a TRANSFORM. With VALUES rows the sources
 * are constants or the target's own columns; with a query they are columns of the intermediate
 * table __insert_src__, which becomes __insert_src__:2 for the second statement of a script. The
 * last test needs no run: it calls the two rewrites directly on a parsed expression.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::StatementRun;

// EXCLUDED.qty stands for the second item of the row, so the expression text holds 2 in its place.
// The sum reads two sources, the constant and the stored column, and each needs its own edge with
// the same text.
TEST(Upsert, ExcludedReadsTheRowsValueOnTheValuesPath) {
  StatementRun run("postgres");
  run.run(
      "INSERT INTO sales.orders (id, qty) VALUES (1, 2) "
      "ON CONFLICT (id) DO UPDATE SET qty = orders.qty + EXCLUDED.qty");
  EXPECT_THAT(run.edges(),
              Contains("__constants__.2 -> sales.orders.qty TRANSFORM [orders.qty + 2]"));
  EXPECT_THAT(run.edges(),
              Contains("sales.orders.qty -> sales.orders.qty TRANSFORM [orders.qty + 2]"));
}

TEST(Upsert, AssignmentsOnTheValuesPath) {
  struct Case {
    const char* clause;
    const char* edge;
  };
  for (const Case& c : {
           // VALUES(b) reads the target's column b, whereas excluded.b in the last case reads the
           // row's constant 2. That case also assigns c, which the insert list does not name.
           Case{"b = VALUES(b)", "t.b -> t.b DIRECT"},
           Case{"a = 1", "__constants__.1 -> t.a DIRECT"},
           Case{"a = a + 1", "t.a -> t.a TRANSFORM [a + 1]"},
           Case{"c = excluded.b", "__constants__.2 -> t.c DIRECT"},
       }) {
    SCOPED_TRACE(c.clause);
    StatementRun run;
    run.run(std::string("INSERT INTO t (a, b) VALUES (1, 2) ON DUPLICATE KEY UPDATE ") + c.clause);
    EXPECT_THAT(run.edges(), Contains(c.edge));
  }
}

// The second select item, y, feeds b. The edge must start at the intermediate column, and none may
// run straight from s.y past it.
TEST(Upsert, WholeValuesCallOnTheQueryPathReadsTheIntermediateColumnFeedingIt) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) SELECT x, y FROM s ON DUPLICATE KEY UPDATE b = VALUES(b)");
  EXPECT_THAT(run.edges(), Contains("__insert_src__.y -> t.b TRANSFORM [VALUES(b)]"));
  EXPECT_THAT(run.edges(), Not(Contains(HasSubstr("s.y -> t.b"))));
}

// No select item feeds a column z, so the source list stays empty, yet the assigned column keeps
// its node.
TEST(Upsert, UnfedValuesCallAddsNoEdge) {
  StatementRun run;
  run.run("INSERT INTO t (a, b) SELECT x, y FROM s ON DUPLICATE KEY UPDATE b = VALUES(z)");
  EXPECT_NE(run.graph.get_node_by_fqn("t.b"), nullptr);
  EXPECT_THAT(run.edges(), Not(Contains(HasSubstr("[VALUES(z)]"))));
}

// The intermediate column is named m after the alias while the target is a, so the edge depends on
// the name map and not on equal names.
TEST(Upsert, ExcludedOnTheQueryPathReadsTheColumnFeedingTheTarget) {
  StatementRun run("postgres");
  run.run("INSERT INTO t (a) SELECT n AS m FROM s ON CONFLICT (a) DO UPDATE SET a = EXCLUDED.a");
  EXPECT_THAT(run.edges(), Contains("__insert_src__.m -> t.a DIRECT"));
}

TEST(Upsert, ProposedRowIsTheStatementsOwn) {
  // Both statements write t.b from an intermediate column; each upsert reads its own.
  StatementRun run("postgres");
  run.run(
      "INSERT INTO t (a, b) SELECT x, y FROM s ON CONFLICT (a) DO UPDATE SET a = EXCLUDED.b;"
      "INSERT INTO t (a, b) SELECT p, q FROM r ON CONFLICT (a) DO UPDATE SET a = EXCLUDED.b");
  EXPECT_THAT(run.edges(), Contains("__insert_src__.y -> t.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__:2.q -> t.a DIRECT"));
  // These two catch a mix-up in which the table of one statement is paired with a column of the
  // other.
  EXPECT_THAT(run.edges(), Not(Contains("__insert_src__:2.y -> t.a DIRECT")));
  EXPECT_THAT(run.edges(), Not(Contains("__insert_src__.q -> t.a DIRECT")));
}

// Covers the lone VALUES call, which searches the mapping edges, where the test above goes through
// the name map.
TEST(Upsert, MySqlValuesReadsTheStatementsOwnMapping) {
  StatementRun run;
  run.run(
      "INSERT INTO t (a, b) SELECT x, y FROM s ON DUPLICATE KEY UPDATE a = VALUES(b);"
      "INSERT INTO t (a, b) SELECT p, q FROM r ON DUPLICATE KEY UPDATE a = VALUES(b)");
  EXPECT_THAT(run.edges(), Contains("__insert_src__.y -> t.a TRANSFORM [VALUES(b)]"));
  EXPECT_THAT(run.edges(), Contains("__insert_src__:2.q -> t.a TRANSFORM [VALUES(b)]"));
}

// ElementsAre demands exactly this one edge, which comes from the INSERT itself.
TEST(Upsert, DoNothingAddsNoEdge) {
  StatementRun run("postgres");
  run.run("INSERT INTO t (a) VALUES (1) ON CONFLICT DO NOTHING");
  EXPECT_THAT(run.edges(), ::testing::ElementsAre("__constants__.1 -> t.a DIRECT"));
}

// Both references sit below the top node: one inside a function call, the other as the right
// operand. The map renames only the EXCLUDED column, and sales.orders is cut to orders.
TEST(Upsert, RewritesReplaceNestedPseudoReferencesInPlace) {
  sqlkit::ParseResult parsed = sqlkit::parse("SELECT coalesce(EXCLUDED.qty, 0) + VALUES(price)",
                                             "mysql", sqlkit::ErrorLevel::RAISE);
  sqlkit::Expr* value = parsed.statements[0]->expressions()[0];
  std::map<std::string, std::string> renamed{{"qty", "amount"}};
  value = DmlVisitor::rewrite_excluded_columns(value, "__insert_src__", &renamed);
  value = DmlVisitor::rewrite_odku_values(value, "sales.orders");
  EXPECT_EQ(value->sql(), "COALESCE(__insert_src__.amount, 0) + orders.price");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
