/*
 * Runs MERGE statements through StatementRun and compares the lineage graph that results, mostly
 * as the text lines edge_facts makes of its edges. The Merge tests cover edges into the target:
 * how branches mark or share them, and how target and source are registered. The MergeReturning
 * tests look at what reaches the __returning__ table. What a star or a column-less INSERT expands
 * to depends on the target columns that the same run has already met, so the ON and SET parts of
 * each statement shape its expected edges. Table-driven tests therefore build a new run for each
 * case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using testing::edge_facts;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::StatementRun;
using ::testing::UnorderedElementsAreArray;

// The edges into the target table's named columns.
std::vector<std::string> target_facts(const StatementRun& run, std::string_view table) {
  std::vector<std::string> out;
  // The arrow ties the match to the target side and the closing dot to the whole table name, so
  // for "t" neither an edge out of t nor one into t2 matches.
  std::string marker = " -> " + std::string(table) + ".";
  for (const std::string& fact : edge_facts(run)) {
    // Star edges are dropped by looking for "* " right after the marker, the space being the one
    // before the edge type.
    if (fact.find(marker) != std::string::npos && fact.find(marker + "* ") == std::string::npos) {
      out.push_back(fact);
    }
  }
  return out;
}

// The UPDATE and the INSERT both copy s.v into t.v, so the edge holds whichever branch runs. It is
// expected once, with no control_flow, branch_condition or branch_result.
TEST(Merge, BranchesAgreeingOnAnEdgeLeaveItOnceWithoutBranchMarks) {
  StatementRun run("postgres");
  run.run(
      "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET t.v = s.v "
      "WHEN NOT MATCHED THEN INSERT (v) VALUES (s.v)");
  EXPECT_THAT(target_facts(run, "t"), ElementsAre("s.v -> t.v DIRECT"));
  EXPECT_THAT(testing::statement_types_into(run, "t.v"), ElementsAre("MERGE"));
}

TEST(Merge, BranchEdgesCarryTheirBranch) {
  struct Case {
    std::string sql;
    std::vector<std::string> expected;
  };
  // This ON text also makes t.id a known column of t. That is why INSERT VALUES (s.id, s.name)
  // yields only the t.id edge after it, while under ON s.k = 1 no column of t is known and both
  // values take their source names.
  const std::string on = "MERGE INTO t USING s ON t.id = s.id ";
  // Matched branches expect branch_result=TRUE and unmatched ones FALSE. A WHEN condition is
  // joined to the ON text by AND, and s.v + 1 gives two edges, one from s.v and one from the
  // constant 1, with the same transform text.
  const std::vector<Case> cases = {
      {on + "WHEN MATCHED AND s.flag = 1 THEN UPDATE SET v = s.v + 1",
       {"s.v -> t.v TRANSFORM [s.v + 1] {control_flow=branch branch_condition=t.id = s.id AND "
        "s.flag = 1 branch_result=TRUE}",
        "__constants__.1 -> t.v TRANSFORM [s.v + 1] {control_flow=branch branch_condition=t.id = "
        "s.id AND s.flag = 1 branch_result=TRUE}"}},
      // Inserted values are read as assigned ones: computed values transform, literals copy.
      {on + "WHEN NOT MATCHED THEN INSERT (a, b) VALUES (s.a + 1, 0)",
       {"s.a -> t.a TRANSFORM [s.a + 1] {control_flow=branch branch_condition=t.id = s.id "
        "branch_result=FALSE}",
        "__constants__.1 -> t.a TRANSFORM [s.a + 1] {control_flow=branch branch_condition=t.id "
        "= s.id branch_result=FALSE}",
        "__constants__.0 -> t.b DIRECT {control_flow=branch branch_condition=t.id = s.id "
        "branch_result=FALSE}"}},
      // Without a column list the values fill the target's known columns in order.
      {on + "WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.name)",
       {"s.id -> t.id DIRECT {control_flow=branch branch_condition=t.id = s.id "
        "branch_result=FALSE}"}},
      {"MERGE INTO t USING s ON s.k = 1 WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.name)",
       {"s.id -> t.id DIRECT {control_flow=branch branch_condition=s.k = 1 branch_result=FALSE}",
        "s.name -> t.name DIRECT {control_flow=branch branch_condition=s.k = 1 "
        "branch_result=FALSE}"}},
      {on + "WHEN MATCHED THEN DELETE WHEN NOT MATCHED BY SOURCE THEN DELETE", {}},
  };
  for (const Case& c : cases) {
    StatementRun run("postgres");
    run.run(c.sql);
    // The case with only DELETE branches expects no edges, so this check tells it apart from a run
    // that gave up with a warning.
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_THAT(target_facts(run, "t"), UnorderedElementsAreArray(c.expected)) << c.sql;
  }
}

// The same pair of branches as in the first test, but split over two statements: both edges stay,
// each with its own branch_result.
TEST(Merge, OnlyThisStatementsBranchesAreMerged) {
  StatementRun run("postgres");
  run.run(
      "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET v = s.v;"
      "MERGE INTO t USING s ON t.id = s.id WHEN NOT MATCHED THEN INSERT (v) VALUES (s.v)");
  EXPECT_THAT(target_facts(run, "t"),
              UnorderedElementsAreArray(
                  {"s.v -> t.v DIRECT {control_flow=branch branch_condition=t.id = s.id "
                   "branch_result=TRUE}",
                   "s.v -> t.v DIRECT {control_flow=branch branch_condition=t.id = s.id "
                   "branch_result=FALSE}"}));
}

TEST(Merge, TargetAndSourceRegistration) {
  StatementRun run("postgres");
  run.run(
      "MERGE INTO orders AS o USING (SELECT id, x FROM src) AS q ON o.id = q.id "
      "WHEN MATCHED THEN UPDATE SET total = q.x");
  // The alias o is the key in the root scope, while the graph node and the edges go by the real
  // name, orders.
  EXPECT_EQ(run.root().get_table("o")->fqn, "orders");
  EXPECT_TRUE(run.root().get_table("q")->is_subquery);
  // Only the start is compared, which leaves the branch marks after DIRECT out of this test.
  EXPECT_THAT(edge_facts(run), Contains(::testing::StartsWith("q.x -> orders.total DIRECT")));
  const LineageNode* target = run.graph.get_node_by_fqn("orders");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->type, NodeType::TABLE);
}

// The same table name is expected as TEMP_TABLE when written without an alias and as TABLE when it
// has one.
TEST(Merge, TemporaryTargets) {
  struct Case {
    std::string sql;
    NodeType expected;
  };
  const std::vector<Case> cases = {
      {"MERGE INTO #stage USING src ON 1 = 1 WHEN MATCHED THEN DELETE", NodeType::TEMP_TABLE},
      {"MERGE INTO #stage AS s USING src ON s.id = src.id WHEN MATCHED THEN DELETE",
       NodeType::TABLE},
  };
  for (const Case& c : cases) {
    // Called ahead of the tsql run; the postgres tests do without it. It runs once per case, so
    // repeated calls must be harmless.
    testing::register_grammars();
    StatementRun run("tsql");
    run.run(c.sql);
    const LineageNode* target = run.graph.get_node_by_fqn("#stage");
    ASSERT_NE(target, nullptr) << c.sql;
    EXPECT_EQ(target->type, c.expected) << c.sql;
  }
}

TEST(MergeReturning, ItemsCarryTheOnText) {
  struct Case {
    std::string returning;
    std::vector<std::string> expected;
  };
  const std::string meta = "branch_condition=t.id = s.id";
  // ON names t.id and SET names v, so t.* and old.* expand to exactly these two columns.
  // merge_action() adds no edge, hence no expected line for it.
  const std::vector<Case> cases = {
      {"merge_action(), t.*",
       {"t.id -> __returning__.id DIRECT {" + meta + "}",
        "t.v -> __returning__.v DIRECT {" + meta + "}"}},
      {"old.*",
       {"t.id -> __returning__.id DIRECT {" + meta + " returning_version=old}",
        "t.v -> __returning__.v DIRECT {" + meta + " returning_version=old}"}},
      {"old.v AS before, new.v AS after",
       {"t.v -> __returning__.before DIRECT {" + meta + " returning_version=old}",
        "t.v -> __returning__.after DIRECT {" + meta + " returning_version=new}"}},
      {"s.amount", {"s.amount -> __returning__.amount DIRECT {" + meta + "}"}},
  };
  for (const Case& c : cases) {
    StatementRun run("postgres");
    run.run("MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET v = 1 RETURNING " +
            c.returning);
    std::vector<std::string> returned;
    for (const std::string& fact : edge_facts(run)) {
      // Drops the edges of the UPDATE itself, such as the one from the constant 1 into t.v.
      if (fact.find("-> __returning__.") != std::string::npos) returned.push_back(fact);
    }
    EXPECT_THAT(returned, UnorderedElementsAreArray(c.expected)) << c.returning;
  }
}

// ON reads only s.k and DELETE sets nothing, so no column of t is known and the star is returned
// as a "*" node.
TEST(MergeReturning, SystemFunctionIsNotedAndStarWithoutColumnsUsesTheStar) {
  StatementRun run("postgres");
  run.run(
      "MERGE INTO t USING s ON s.k = 1 WHEN MATCHED THEN DELETE "
      "RETURNING merge_action() AS action, *");
  const LineageNode* action = run.graph.get_node_by_fqn("__returning__.action");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->metadata.value("note", ""), "system function: action");
  // The whole edge list is compared, which also proves that the noted function call has no edge.
  EXPECT_THAT(edge_facts(run),
              ElementsAre("t.* -> __returning__.* DIRECT {branch_condition=s.k = 1}"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
