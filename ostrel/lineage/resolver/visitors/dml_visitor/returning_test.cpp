/*
 * Pins the RETURNING clause of an INSERT: its items become columns of the "__returning__" table,
 * fed by the inserted table's columns, and INTO targets are fed from those columns in turn. Most
 * tests run plain SQL and read the edges as text; run_into grafts a tuple of targets onto a parsed
 * INSERT. The last two prepare parameters or variables in the graph first, to pin which one a
 * target name binds.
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
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::StatementRun;

std::vector<std::string> returning_columns(const StatementRun& run) {
  std::vector<std::string> names;
  for (const LineageNode& node : run.lineage.nodes) {
    if (node.type == NodeType::COLUMN && node.table == "__returning__") names.push_back(node.name);
  }
  return names;
}

TEST(Returning, ItemsBecomeColumnsOfTheReturningTable) {
  struct Case {
    const char* items;
    std::vector<std::string> names;
  };
  // An alias wins, a plain column gives its bare name (t.id is id), and other expressions give
  // their SQL text cut to 50 code points, which ends the COALESCE case in the middle of nick_name.
  // The star stays a star because nothing tells the columns of t, and the repeated a yields one
  // column.
  for (const Case& c : {Case{"id", {"id"}}, Case{"id AS new_id", {"new_id"}}, Case{"t.id", {"id"}},
                        Case{"*", {"*"}}, Case{"a, a", {"a"}}, Case{"price * qty", {"price * qty"}},
                        Case{"coalesce(first_name, last_name, middle_name, nick_name, 'x')",
                             {"COALESCE(first_name, last_name, middle_name, nick_"}}}) {
    SCOPED_TRACE(c.items);
    StatementRun run("postgres");
    run.run(std::string("INSERT INTO t (id) VALUES (1) RETURNING ") + c.items);
    EXPECT_EQ(returning_columns(run), c.names);
    const LineageNode* table = run.graph.get_node_by_fqn("__returning__");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->type, NodeType::SUBQUERY);
  }
}

TEST(Returning, ItemsCarryTheirSourcesLineage) {
  StatementRun run("postgres");
  run.run("INSERT INTO t (price, qty) VALUES (1, 2) RETURNING price * qty");
  EXPECT_THAT(run.edges(),
              Contains("t.price -> __returning__.price * qty TRANSFORM [price * qty]"));
}

TEST(Returning, EmptyClauseWritesNothing) {
  StatementRun run("postgres");
  // The table is made when a RETURNING clause is resolved, so an INSERT without one must leave no
  // empty "__returning__" behind.
  run.run("INSERT INTO t (id) VALUES (1)");
  EXPECT_EQ(run.graph.get_node_by_fqn("__returning__"), nullptr);
}

// Runs an INSERT whose RETURNING clause goes INTO the tuple of `targets`, as routine bodies
// write it.
void run_into(StatementRun& run, const std::string& insert, const std::string& targets) {
  sqlkit::ParseResult parsed = sqlkit::parse(insert, "customoracle", sqlkit::ErrorLevel::RAISE);
  // The tuple is parsed as the one item of a SELECT, which is why expressions()[0] is taken from
  // it below.
  sqlkit::ParseResult tuple =
      sqlkit::parse("SELECT " + targets, "customoracle", sqlkit::ErrorLevel::RAISE);
  static std::vector<std::shared_ptr<sqlkit::Arena>> kept;  // the run keeps pointers into it
  kept.push_back(parsed.arena);
  sqlkit::Expr* returning = parsed.statements[0]->arg(sqlkit::key::returning).node();
  // The copy is made in the INSERT's arena, the one kept above, because the arena of the tuple's
  // own parse is not kept after this function returns.
  returning->set(sqlkit::key::into, tuple.statements[0]->expressions()[0]->copy(*parsed.arena));
  run.visitor().visit(parsed.statements[0], run.root());
}

TEST(Returning, IntoPairsThisClausesColumnsByPosition) {
  StatementRun run("oracle");
  // Leaves z in "__returning__" before the second INSERT. Pairing over the whole table, z, b, a,
  // would give z to x and b to y; pairing over the later clause alone gives b to x and a to y.
  run.run("INSERT INTO s (z) VALUES (1) RETURNING z INTO v");
  run_into(run, "INSERT INTO t (a, b) VALUES (1, 2) RETURNING b, a", "(x, y)");
  // The earlier clause's z is no candidate of the later one.
  EXPECT_THAT(run.edges(), Contains("__returning__.z -> __var__.v DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__returning__.b -> __var__.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__returning__.a -> __var__.y DIRECT"));
}

TEST(Returning, TargetsBeyondTheColumnsGetNothing) {
  StatementRun run("oracle");
  // One item and two targets: pairing stops at the shorter side, so b is not even created as a
  // variable.
  run_into(run, "INSERT INTO t (id) VALUES (1) RETURNING id", "(a, b)");
  EXPECT_THAT(run.edges(), Contains("__returning__.id -> __var__.a DIRECT"));
  EXPECT_EQ(run.graph.get_node_by_fqn("__var__.b"), nullptr);
}

// The collection's elements take the returned column; no variable of the collection's name.
TEST(Returning, BulkCollectFillsTheCollectionsElements) {
  StatementRun run("oracle");
  run.run("INSERT INTO t (id) VALUES (1) RETURNING id BULK COLLECT INTO ids");
  EXPECT_THAT(returning_columns(run), ElementsAre("id"));
  // The element column sits under the collection's "__bulk__" name and takes the name of the
  // returned column, id.
  EXPECT_THAT(run.edges(), Contains("__returning__.id -> __bulk__ids.id DIRECT"));
  EXPECT_THAT(run.edges(), Not(Contains(HasSubstr("__var__.ids"))));
}

TEST(Returning, IntoTargetIsFoundInScopeBeforeAnotherRoutinesParameter) {
  StatementRun run("oracle");
  // Matches v_id when casing is ignored and is added first, so a search by name alone over the
  // graph would reach it before the local variable.
  run.graph.add_node({.type = NodeType::PARAMETER,
                      .name = "V_ID",
                      .fqn = "other_proc.V_ID",
                      .parent_id = "other_proc",
                      .metadata = Json{{"subprogram", "other_proc"}}});
  LineageNode& local =
      run.graph.add_node({.type = NodeType::VARIABLE, .name = "v_id", .fqn = "this_proc.v_id"});
  // Scope lookup comes before the search through the graph, and this definition is what lets it
  // succeed.
  run.root().define_variable("v_id", &local);
  run.run("INSERT INTO t (id) VALUES (1) RETURNING id INTO v_id");
  EXPECT_THAT(run.edges(), Contains("__returning__.id -> this_proc.v_id DIRECT"));
  EXPECT_THAT(run.edges(), Not(Contains(HasSubstr("other_proc"))));
}

TEST(Returning, IntoTargetNeverBindsAnotherRoutinesParameter) {
  StatementRun run("oracle");
  run.graph.add_node({.type = NodeType::PARAMETER,
                      .name = "V_ID",
                      .fqn = "other_proc.V_ID",
                      .parent_id = "other_proc",
                      .metadata = Json{{"subprogram", "other_proc"}}});
  // Nothing in scope is called v_id, so the graph is searched. The parameter there belongs to
  // other_proc, not to this routine, and a new "__var__" variable takes the value instead.
  run.context.current_subprogram = "this_proc";
  run.run("INSERT INTO t (id) VALUES (1) RETURNING id INTO v_id");
  EXPECT_THAT(run.edges(), Contains("__returning__.id -> __var__.v_id DIRECT"));

  StatementRun owner("oracle");
  owner.graph.add_node({.type = NodeType::PARAMETER,
                        .name = "V_ID",
                        .fqn = "this_proc.V_ID",
                        .parent_id = "this_proc",
                        .metadata = Json{{"subprogram", "this_proc"}}});
  // The same setup with the parameter owned by the current routine: now it is bound, and the edge
  // keeps its declared spelling, V_ID.
  owner.context.current_subprogram = "this_proc";
  owner.run("INSERT INTO t (id) VALUES (1) RETURNING id INTO v_id");
  EXPECT_THAT(owner.edges(), Contains("__returning__.id -> this_proc.V_ID DIRECT"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
