/*
 * Runs hierarchical queries in the oracle dialect through a StatementRun and checks what START
 * WITH and CONNECT BY leave behind. That is of two kinds: edges, which the two helpers below look
 * up in the run's lineage, and hierarchical facts, read from the metadata of column nodes in the
 * run's graph. A PRIOR equality gives a JOIN edge from the PRIOR column to the other side, while
 * START WITH columns and the remaining CONNECT BY columns give FILTER edges to the result's star.
 * Metadata is read with a default unlike the wanted value, so a missing key fails the check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::StatementRun;

// Gives the first match in list order, or nullptr if there is none. The pointer leads into the
// run's own edge list, so it must not outlive the run.
const LineageEdge* edge_between(const StatementRun& run, std::string_view source,
                                std::string_view target, EdgeType type) {
  for (const LineageEdge& edge : run.lineage.edges) {
    if (edge.source_id == source && edge.target_id == target && edge.type == type) return &edge;
  }
  return nullptr;
}

// Keeps graph order and duplicates, so comparing the whole list also catches an extra, repeated or
// reordered edge.
std::vector<std::string> edges_of_type(const StatementRun& run, EdgeType type) {
  std::vector<std::string> found;
  for (const LineageEdge& edge : run.lineage.edges) {
    if (edge.type == type) found.push_back(edge.source_id + " -> " + edge.target_id);
  }
  return found;
}

TEST(HierarchicalQueries, PriorJoinsParentToChildAndStartWithFilters) {
  StatementRun run("oracle");
  run.run("SELECT empno FROM emp START WITH mgr IS NULL CONNECT BY PRIOR empno = mgr");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  const LineageEdge* join = edge_between(run, "emp.empno", "emp.mgr", EdgeType::JOIN);
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->condition, "PRIOR empno = mgr");
  EXPECT_EQ(join->metadata.value("prior_link", ""), "empno \u2192 mgr");
  EXPECT_EQ(join->metadata.value("hierarchical", false), true);
  EXPECT_EQ(join->metadata.value("prior", false), true);
  const LineageEdge* start = edge_between(run, "emp.mgr", "__result__.*", EdgeType::FILTER);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->condition, "mgr IS NULL");
  EXPECT_EQ(start->metadata.value("filter_type", ""), "START_WITH");
  // empno is under PRIOR and mgr is one side of a PRIOR equality: no CONNECT BY filter.
  EXPECT_THAT(edges_of_type(run, EdgeType::FILTER), ElementsAre("emp.mgr -> __result__.*"));

  // The facts sit on the table's column nodes, and the link and START WITH texts are the same for
  // the whole query: empno carries "mgr IS NULL" though it is not in that condition.
  const LineageNode* empno = run.graph.get_node_by_fqn("emp.empno");
  ASSERT_NE(empno, nullptr);
  EXPECT_EQ(empno->metadata.value("has_hierarchical", false), true);
  EXPECT_EQ(empno->metadata.value("hierarchical_prior_link", ""), "empno \u2192 mgr");
  EXPECT_EQ(empno->metadata.value("hierarchical_start_with", ""), "mgr IS NULL");
  EXPECT_FALSE(empno->metadata.contains("hierarchical_nocycle"));
  // The result's own columns are no columns of the table.
  EXPECT_FALSE(
      run.graph.get_node_by_fqn("__result__.empno")->metadata.contains("has_hierarchical"));
}

// The link text keeps the written sides, but the edge does not: "mgr = PRIOR empno" reads "mgr →
// empno" in the text while its edge still runs emp.empno -> emp.mgr. Several PRIOR equalities are
// joined with "; ".
TEST(HierarchicalQueries, TheLinkTextFollowsTheWrittenOrder) {
  struct Case {
    const char* connect_by;
    // A nullptr means that the mgr node must carry no hierarchical facts.
    const char* table_link;
    std::vector<std::string> joins;
  };
  const std::vector<Case> cases = {
      {"mgr = PRIOR empno", "mgr \u2192 empno", {"emp.empno -> emp.mgr"}},
      {"PRIOR empno = mgr AND PRIOR dept = pdept",
       "empno \u2192 mgr; dept \u2192 pdept",
       {"emp.empno -> emp.mgr", "emp.dept -> emp.pdept"}},
      // A parenthesised PRIOR operand is no PRIOR column: no join and no facts.
      {"PRIOR (empno) = mgr", nullptr, {}},
  };
  for (const Case& c : cases) {
    StatementRun run("oracle");
    run.run(std::string("SELECT empno FROM emp CONNECT BY ") + c.connect_by);
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.connect_by;
    std::vector<std::string> joins = edges_of_type(run, EdgeType::JOIN);
    EXPECT_EQ(joins, c.joins) << c.connect_by;
    const LineageNode* mgr = run.graph.get_node_by_fqn("emp.mgr");
    ASSERT_NE(mgr, nullptr) << c.connect_by;
    if (c.table_link == nullptr) {
      EXPECT_FALSE(mgr->metadata.contains("has_hierarchical")) << c.connect_by;
    } else {
      EXPECT_EQ(mgr->metadata.value("hierarchical_prior_link", ""), c.table_link) << c.connect_by;
    }
  }
}

TEST(HierarchicalQueries, OtherConditionsFilterTheResult) {
  StatementRun run("oracle");
  run.run(
      "SELECT id FROM t START WITH parent_id IS NULL "
      "CONNECT BY NOCYCLE PRIOR id = parent_id AND active = 1");
  const LineageEdge* filter = edge_between(run, "t.active", "__result__.*", EdgeType::FILTER);
  ASSERT_NE(filter, nullptr);
  // The condition is the text of the whole CONNECT BY, not just the part that names active.
  EXPECT_EQ(filter->condition, "PRIOR id = parent_id AND active = 1");
  EXPECT_EQ(filter->metadata.value("filter_type", ""), "CONNECT_BY");
  // A column under PRIOR gives no filter edge, even when another condition of the clause does.
  EXPECT_EQ(edge_between(run, "t.id", "__result__.*", EdgeType::FILTER), nullptr);
  EXPECT_EQ(run.graph.get_node_by_fqn("t.active")->metadata.value("hierarchical_nocycle", false),
            true);
}

TEST(HierarchicalQueries, AnAliasedTableGetsItsFiltersAndFacts) {
  StatementRun run("oracle");
  // The select list and filters use the alias e while the PRIOR equality uses bare names; both
  // must end at ids built on hr.emp.
  run.run(
      "SELECT e.empno FROM hr.emp e START WITH e.mgr IS NULL "
      "CONNECT BY PRIOR empno = mgr AND e.active = 1");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_NE(edge_between(run, "hr.emp.empno", "hr.emp.mgr", EdgeType::JOIN), nullptr);
  EXPECT_NE(edge_between(run, "hr.emp.mgr", "__result__.*", EdgeType::FILTER), nullptr);
  EXPECT_NE(edge_between(run, "hr.emp.active", "__result__.*", EdgeType::FILTER), nullptr);
  for (const char* fqn : {"hr.emp.empno", "hr.emp.mgr", "hr.emp.active"}) {
    const LineageNode* column = run.graph.get_node_by_fqn(fqn);
    ASSERT_NE(column, nullptr) << fqn;
    EXPECT_EQ(column->metadata.value("has_hierarchical", false), true) << fqn;
  }
}

TEST(HierarchicalQueries, FactsStayForTheNextQueryToOverwrite) {
  // Three statements share one graph, so facts are overwritten key by key rather than cleared
  // between queries.
  StatementRun run("oracle");
  run.run(
      "SELECT empno FROM emp START WITH mgr IS NULL CONNECT BY PRIOR empno = mgr;"
      "SELECT empno FROM emp CONNECT BY PRIOR mgr = empno;"
      "SELECT a FROM other");
  const LineageNode* empno = run.graph.get_node_by_fqn("emp.empno");
  ASSERT_NE(empno, nullptr);
  EXPECT_EQ(empno->metadata.value("hierarchical_prior_link", ""), "mgr \u2192 empno");
  // The second query has no START WITH: the first one's text stays.
  EXPECT_EQ(empno->metadata.value("hierarchical_start_with", ""), "mgr IS NULL");
  EXPECT_FALSE(run.graph.get_node_by_fqn("other.a")->metadata.contains("has_hierarchical"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
