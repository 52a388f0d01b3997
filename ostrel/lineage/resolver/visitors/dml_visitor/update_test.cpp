/*
 * Runs UPDATE statements in several dialects and compares the edges they leave in the graph,
 * written as text facts of the form "source -> target TYPE". The tests go from SET and its sources
 * (joined tables, FROM lists, subqueries, tuples, DEFAULT) to the filters that WHERE draws into
 * the target's star node. Most comparisons name the complete set of facts, so an extra edge fails
 * as surely as a missing one. Where an expected name is left open, the test matches a part of the
 * fact instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::Each;
using testing::edge_facts;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using ::testing::UnorderedElementsAre;

TEST(UpdateSet, ComputedValueAndWhereFilterTheTarget) {
  StatementRun run;
  run.run("UPDATE t SET a = b + 1 WHERE c > 5");
  // The column and the constant in b + 1 each feed t.a with the text of the whole expression. The
  // WHERE operands reach the row as a whole, t.*, and not the assigned column.
  EXPECT_THAT(edge_facts(run),
              UnorderedElementsAre("t.b -> t.a TRANSFORM [b + 1]",
                                   "__constants__.1 -> t.a TRANSFORM [b + 1]",
                                   "t.c -> t.* FILTER when WHERE c > 5",
                                   "__constants__.5 -> t.* FILTER when WHERE c > 5"));
  // Each would also pass on an empty list; the exact comparison above is what proves that edges
  // into t.* exist.
  EXPECT_THAT(testing::statement_types_into(run, "t.*"), Each("UPDATE"));
}

TEST(UpdateSet, FromTableFeedsTheTargetAndItsEqualityOnlyFilters) {
  StatementRun run("postgres");
  run.run(
      "UPDATE customers SET region = s.region FROM staging s "
      "WHERE customers.id = s.customer_id");
  // Both sides of the equality filter the target, and no JOIN edge is expected for it: that type
  // comes from ON conditions. The alias s must show up as staging in the facts.
  const std::string where = " FILTER when WHERE customers.id = s.customer_id";
  EXPECT_THAT(edge_facts(run), UnorderedElementsAre("staging.region -> customers.region DIRECT",
                                                    "customers.id -> customers.*" + where,
                                                    "staging.customer_id -> customers.*" + where));
  EXPECT_THAT(testing::statement_types_into(run, "customers.region"), ElementsAre("UPDATE"));
}

TEST(UpdateSet, TablesJoinedToTheTargetAreSourcesWithJoinEdges) {
  StatementRun run("mysql");
  run.run("UPDATE orders o JOIN customers c ON o.cid = c.id SET o.name = c.name");
  EXPECT_THAT(edge_facts(run),
              UnorderedElementsAre("orders.cid -> customers.id JOIN when o.cid = c.id",
                                   "customers.name -> orders.name DIRECT"));

  // A listed table is joined without ON; the assigned column is the target's whatever its
  // qualifier says.
  StatementRun listed("mysql");
  // The first listed table, t1, is the target, so SET t2.a lands on t1.a although t2 is a source
  // here.
  listed.run("UPDATE t1, t2 SET t2.a = t1.b WHERE t1.id = t2.id");
  EXPECT_THAT(
      edge_facts(listed),
      UnorderedElementsAre("t1.b -> t1.a DIRECT", "t1.id -> t1.* FILTER when WHERE t1.id = t2.id",
                           "t2.id -> t1.* FILTER when WHERE t1.id = t2.id"));
}

TEST(UpdateSet, FurtherFromTablesAreSourcesToo) {
  // Joined or listed after a comma, each FROM table after the first is registered like it.
  struct Case {
    std::string sql;
    std::vector<std::string> expected;
  };
  // The ON condition adds a JOIN edge in the first case; the comma list has none, yet s.y must
  // still be found in s.
  const std::vector<Case> cases = {
      {"UPDATE t SET x = s.y FROM a JOIN s ON a.id = s.id",
       {"a.id -> s.id JOIN when a.id = s.id", "s.y -> t.x DIRECT"}},
      {"UPDATE t SET x = s.y FROM a, s", {"s.y -> t.x DIRECT"}},
  };
  for (const Case& c : cases) {
    StatementRun run("postgres");
    run.run(c.sql);
    EXPECT_THAT(edge_facts(run), ::testing::UnorderedElementsAreArray(c.expected)) << c.sql;
  }
}

TEST(UpdateSet, JoinedSubqueryIsRegisteredWithItsOutputs) {
  StatementRun run("mysql");
  run.run("UPDATE t1 JOIN (SELECT id, v FROM s) q ON t1.id = q.id SET t1.a = q.v");
  const LineageNode* subquery = run.graph.get_node_by_fqn("q");
  // Stops the test here if the node is missing, since the next line dereferences it.
  ASSERT_NE(subquery, nullptr);
  EXPECT_EQ(subquery->type, NodeType::SUBQUERY);
  // Together the three facts show the subquery as a step of its own: s.v feeds q.v, q.v feeds
  // t1.a, and the join condition links to q.id rather than to s.id.
  EXPECT_THAT(edge_facts(run), Contains("t1.id -> q.id JOIN when t1.id = q.id"));
  EXPECT_THAT(edge_facts(run), Contains("q.v -> t1.a DIRECT"));
  EXPECT_THAT(edge_facts(run), Contains("s.v -> q.v DIRECT"));
}

TEST(UpdateSet, AssignmentForms) {
  struct Case {
    std::string sql;
    std::vector<std::string> expected;
  };
  // Tuples of unequal length stop at the shorter side: the value 3 of the second case and the
  // column c of the third appear in no edge. A single call feeds both columns, and the alias x
  // resolves to db.t.
  const std::vector<Case> cases = {
      {"UPDATE t SET a = DEFAULT", {"__constants__.DEFAULT -> t.a DIRECT"}},
      {"UPDATE t SET (a, b) = (1, 2, 3)",
       {"__constants__.1 -> t.a DIRECT", "__constants__.2 -> t.b DIRECT"}},
      {"UPDATE t SET (a, b, c) = (1, 2)",
       {"__constants__.1 -> t.a DIRECT", "__constants__.2 -> t.b DIRECT"}},
      {"UPDATE t SET (a, b) = f(x)",
       {"t.x -> t.a TRANSFORM [F(x)]", "t.x -> t.b TRANSFORM [F(x)]"}},
      {"UPDATE db.t AS x SET x.a = 1", {"__constants__.1 -> db.t.a DIRECT"}},
  };
  for (const Case& c : cases) {
    StatementRun run("postgres");
    run.run(c.sql);
    // Unequal tuples are accepted quietly, so they too must leave no warning code.
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_THAT(edge_facts(run), ::testing::UnorderedElementsAreArray(c.expected)) << c.sql;
  }
}

// Tables the script created before stand around the statement; a bare name in SET reads the
// statement's own table, not the first created one that has the column.
TEST(UpdateSet, BareValueReadsTheTargetAmongCreatedTables) {
  StatementRun run("postgres");
  // The table other is created first and also has id and a, so a search through known tables in
  // order of creation would find other.a before t.a.
  run.run(
      "CREATE TABLE other (id INT, a INT); CREATE TABLE t (id INT, a INT, b INT);"
      "UPDATE t SET b = a + 1 WHERE id = 1");
  EXPECT_THAT(edge_facts(run), Contains("t.a -> t.b TRANSFORM [a + 1]"));
  EXPECT_THAT(edge_facts(run), Not(Contains(::testing::StartsWith("other."))));
}

TEST(UpdateSet, DefaultKeywordIsOneNodeForTheRun) {
  StatementRun run("postgres");
  run.run("UPDATE t SET a = DEFAULT; UPDATE u SET b = DEFAULT");
  int defaults = 0;
  // Counts over the node list, because a lookup by name returns one node and could not show a
  // duplicate.
  for (const LineageNode& node : run.lineage.nodes) {
    if (node.fqn != "__constants__.DEFAULT") continue;
    ++defaults;
    EXPECT_EQ(node.type, NodeType::LITERAL);
    EXPECT_EQ(node.table, "");
    EXPECT_EQ(node.parent_id, "__constants__");
    EXPECT_EQ(node.metadata.value("literal_type", ""), "keyword");
  }
  EXPECT_EQ(defaults, 1);
  // Shows that the second statement is fed by the same shared node.
  EXPECT_THAT(run.edges(), Contains("__constants__.DEFAULT -> u.b DIRECT"));
}

TEST(UpdateSet, TupleFromSubqueryTakesOutputsByPosition) {
  StatementRun run("postgres");
  // Three columns against two outputs: the last output, y, has to serve both b and c.
  run.run("UPDATE t SET (a, b, c) = (SELECT x, y FROM s)");
  std::vector<std::string> facts = edge_facts(run);
  std::vector<std::string> into_target;
  for (const std::string& fact : facts) {
    if (fact.find(" -> t.") != std::string::npos) into_target.push_back(fact);
  }
  // Checked before the indexing below, which would otherwise read past the end.
  ASSERT_EQ(into_target.size(), 3u) << ::testing::PrintToString(facts);
  // Matches the end of the fact, leaving open the table name that the unnamed subquery gets. The
  // indexes rely on the edges coming in the order of the assigned columns.
  EXPECT_THAT(into_target[0], ::testing::EndsWith(".x -> t.a DIRECT"));
  EXPECT_THAT(into_target[1], ::testing::EndsWith(".y -> t.b DIRECT"));
  EXPECT_THAT(into_target[2], ::testing::EndsWith(".y -> t.c DIRECT"));
}

TEST(UpdateWhere, WithoutWhereNoFilterAndNoStar) {
  StatementRun run;
  run.run("UPDATE t SET a = 1");
  // The star node exists for filters to point at, so a statement without WHERE must not create it.
  EXPECT_EQ(run.graph.get_node_by_fqn("t.*"), nullptr);
  EXPECT_THAT(edge_facts(run), ElementsAre("__constants__.1 -> t.a DIRECT"));
}

TEST(UpdateWhere, BooleanLiteralFilters) {
  StatementRun run("postgres");
  run.run("UPDATE t SET a = 1 WHERE TRUE");
  // A condition without a column still has to filter the target. Only the tail is matched, so the
  // name of the literal's node stays open.
  EXPECT_THAT(edge_facts(run), Contains(::testing::HasSubstr("-> t.* FILTER when WHERE TRUE")));
}

TEST(UpdateWhere, CurrentOfCursorIsTheOnlyFilter) {
  // The cursor marker is what the PostgreSQL grammar leaves for WHERE CURRENT OF.
  StatementRun run("postgres");
  // The condition x > 1 merely provides a WHERE node; its content is replaced by the marker, so
  // neither x nor 1 may show up in the facts.
  sqlkit::ParseResult parsed = sqlkit::parse("UPDATE t SET a = 1 WHERE x > 1", "postgres");
  sqlkit::Expr* where = parsed.statements[0]->find_arg(sqlkit::key::where).node();
  sqlkit::Expr* marker =
      parsed.arena->make(sqlkit::exp::Var, {{sqlkit::key::this_, "__cursor__c1"}});
  where->set(sqlkit::key::this_, marker);
  // The altered tree goes directly to the visitor, since running SQL text would parse it anew.
  run.visitor().visit(parsed.statements[0], run.root());
  // The marker's prefix is gone from the node's name, and the condition reads as WHERE CURRENT OF
  // c1.
  const LineageNode* cursor = run.graph.get_node_by_fqn("c1");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->type, NodeType::CURSOR);
  EXPECT_EQ(cursor->table, "");
  EXPECT_THAT(edge_facts(run), UnorderedElementsAre("__constants__.1 -> t.a DIRECT",
                                                    "c1 -> t.* FILTER when WHERE CURRENT OF c1"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
