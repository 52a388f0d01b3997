/*
 * Runs whole DELETE statements and checks the edges, nodes and scope they leave. Edges are
 * compared as text giving source, target, kind and condition, so a change in how a condition is
 * printed fails these tests too. Further tests look at what edges cannot show: the target's star
 * node, the root scope after the statement, and the absence of a table node for a CTE.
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
using ::testing::IsEmpty;
using testing::StatementRun;
using ::testing::UnorderedElementsAreArray;

TEST(Delete, WhereFiltersTheTargetStar) {
  struct Case {
    std::string dialect;
    std::string sql;
    std::vector<std::string> expected;
  };
  // The four edges of the USING case share target and condition text and differ only in their
  // source.
  const std::string films =
      " -> films.* FILTER when WHERE films.producer_id = p.id AND p.name = 'x'";
  // Literals count as sources under __constants__. In the two-table MySQL case, the edges go to
  // t1.*, the first table in FROM. Without WHERE no edge is expected.
  const std::vector<Case> cases = {
      {"mysql",
       "DELETE FROM t WHERE a = 1",
       {"t.a -> t.* FILTER when WHERE a = 1", "__constants__.1 -> t.* FILTER when WHERE a = 1"}},
      {"postgres",
       "DELETE FROM films USING producers p WHERE films.producer_id = p.id AND p.name = 'x'",
       {"films.producer_id" + films, "producers.id" + films, "producers.name" + films,
        "__constants__.'x'" + films}},
      {"mysql",
       "DELETE t1, t2 FROM t1 JOIN t2 ON t1.id = t2.id WHERE t2.flag = 1",
       {"t2.flag -> t1.* FILTER when WHERE t2.flag = 1",
        "__constants__.1 -> t1.* FILTER when WHERE t2.flag = 1"}},
      {"mysql", "DELETE FROM t", {}},
  };
  for (const Case& c : cases) {
    StatementRun run(c.dialect);
    run.run(c.sql);
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_THAT(edge_facts(run), UnorderedElementsAreArray(c.expected)) << c.sql;
  }
}

TEST(Delete, TargetStarExistsWithoutWhere) {
  StatementRun run;
  run.run("DELETE FROM t");
  // An empty edge list cannot tell a missing target from an unfiltered one, so the node itself is
  // looked up.
  EXPECT_NE(run.graph.get_node_by_fqn("t.*"), nullptr);
}

// A later statement of the same scope (a routine body's next statement) must not resolve its
// columns to a DELETE's tables.
TEST(Delete, TablesAndAliasesStayInTheStatement) {
  StatementRun run("postgres");
  run.run("DELETE FROM films USING producers p WHERE films.producer_id = p.id");
  // Shows that the alias p did resolve to producers while the statement ran; the null lookups
  // below would otherwise prove little.
  EXPECT_THAT(edge_facts(run),
              Contains("producers.id -> films.* FILTER when WHERE films.producer_id = p.id"));
  for (const char* name : {"p", "producers", "films"}) {
    EXPECT_EQ(run.root().get_table(name), nullptr) << name;
  }
  // The result table must also have been set on the statement's own scope.
  EXPECT_NE(run.root().result_table(), "films");
}

TEST(Delete, CteTargetIsNotAPhysicalTable) {
  StatementRun run("postgres");
  run.run("WITH x AS (SELECT id FROM src) DELETE FROM x WHERE id = 1");
  // Contains is used since the CTE's own query may add edges besides the filter's.
  EXPECT_THAT(edge_facts(run), Contains("__constants__.1 -> x.* FILTER when WHERE id = 1"));
  for (const LineageNode& node : run.lineage.nodes) {
    // The name x may head a star node, but no physical table node may exist under it.
    EXPECT_FALSE(node.fqn == "x" && node.type == NodeType::TABLE);
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
