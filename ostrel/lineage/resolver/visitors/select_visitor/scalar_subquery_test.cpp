/*
 * Calls resolve_scalar_subquery directly on the query inside a select item, without visiting the
 * outer select. Each test therefore builds the outer scope by hand, then checks the returned
 * sources and, where it matters, the nodes and edges left in the graph of the run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/clause_edges_test.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::clause_edges;
using ::testing::Contains;
using ::testing::IsEmpty;
using testing::StatementRun;
using testing::TableColumnsProvider;

// The query inside the first select item of `sql`, kept alive with its parse.
struct SelectItemSubquery {
  // The SQL must contain a subquery, as the result of find is used without a check; the first one
  // found is taken.
  explicit SelectItemSubquery(const std::string& sql) : parsed(sqlkit::parse(sql)) {
    inner = parsed.statements.front()->find(sqlkit::exp::Subquery)->this_();
  }
  sqlkit::ParseResult parsed;
  // Points into the tree owned by `parsed`, so it is valid only while this object lives.
  const sqlkit::Expr* inner = nullptr;
};

TEST(ScalarSubquery, OutputColumnsOfItsOwnTableComeBackAsDirectSources) {
  StatementRun run;
  // A start value of 5 shows that the name takes the next number, 6, padded to six digits:
  // __subq_000006__.
  run.context.subquery_counter = 5;
  std::unique_ptr<SelectVisitor> visitor = run.visitor().make_select_visitor();
  SelectItemSubquery item("SELECT (SELECT MAX(b) AS mb FROM t WHERE t.k = o.k) AS m FROM o");
  Scope scope(&run.root());
  // The subquery does not list o in its own FROM, so o.k can be found only through this outer
  // scope.
  scope.register_table(TableSource::create({.name = "o"}));
  std::vector<ResolvedNode> sources =
      visitor->resolve_scalar_subquery(*item.inner, "m", scope, "__result__");
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].node->fqn, "__subq_000006__.mb");
  EXPECT_EQ(sources[0].edge_type, EdgeType::DIRECT);
  std::vector<std::string> edges = clause_edges(run);
  EXPECT_THAT(edges, Contains("t.b -> __subq_000006__.mb AGGREGATION [MAX(b)]"));
  // The correlated reference resolves through the outer scope.
  EXPECT_THAT(edges, Contains("o.k -> __subq_000006__.* FILTER (WHERE t.k = o.k)"));
  EXPECT_EQ(run.context.subquery_counter, 6u);
}

// With no catalogue the star cannot be listed, and a column named "*" is not returned as a source.
// The SUBQUERY node is added before the body is visited, so it exists all the same.
TEST(ScalarSubquery, StarOnlyOutputsGiveNoSourceButKeepTheTable) {
  StatementRun run;
  std::unique_ptr<SelectVisitor> visitor = run.visitor().make_select_visitor();
  SelectItemSubquery item("SELECT (SELECT * FROM t) AS m FROM o");
  Scope scope(&run.root());
  EXPECT_THAT(visitor->resolve_scalar_subquery(*item.inner, "m", scope, "__result__"), IsEmpty());
  const LineageNode* table = run.graph.get_node_by_fqn("__subq_000001__");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->type, NodeType::SUBQUERY);
}

TEST(ScalarSubquery, TheSubqueryScopeSeesTheCatalogue) {
  TableColumnsProvider provider(testing::Tables{{"u", {"k"}}},
                                testing::Views{{"v", "CREATE VIEW v AS SELECT k AS vk FROM u"}});
  StatementRun run("mysql", &provider);
  std::unique_ptr<SelectVisitor> visitor = run.visitor().make_select_visitor();
  SelectItemSubquery item("SELECT (SELECT vk FROM v) AS m FROM o");
  // The provider goes to the outer scope as well, because the subquery's scope takes its metadata
  // from there. With it, view v expands down to u.k.
  Scope scope(&run.root(), &provider);
  std::vector<ResolvedNode> sources =
      visitor->resolve_scalar_subquery(*item.inner, "m", scope, "__result__");
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_THAT(clause_edges(run), Contains("u.k -> v.vk DIRECT"));
  EXPECT_THAT(clause_edges(run), Contains("v.vk -> __subq_000001__.vk DIRECT"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
