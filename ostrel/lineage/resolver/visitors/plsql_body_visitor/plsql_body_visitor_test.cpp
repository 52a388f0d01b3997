/*
 * Checks how routine bodies are cut into statements and what resolving them adds to the graph. The
 * split tests tokenize a body with the run's own strategy and compare the statements as text,
 * without resolving anything. The body tests send text through visit_plsql_body with the run's
 * root scope, then look at the nodes, edges and warnings collected by the run. Tables and
 * variables a test relies on must be set up before the body is visited.
 */
#include "ostrel/lineage/resolver/visitors/plsql_body_visitor/plsql_body_visitor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::StatementRun;

// The texts come back through tokens_to_text, so expected strings have one blank between tokens,
// even before a semicolon.
std::vector<std::string> statement_texts(StatementRun& run, std::string_view body) {
  std::vector<std::string> texts;
  PlsqlBodyVisitor& visitor = run.visitor().plsql_body_visitor();
  for (const auto& statement :
       visitor.split_into_statements(visitor.strategy().tokenize_body(body))) {
    texts.push_back(PlsqlBodyVisitor::tokens_to_text(statement.tokens));
  }
  return texts;
}

TEST(PlsqlBodyVisitorSplit, BlocksStayWholeAndStatementsEndAtSemicolons) {
  StatementRun run("oracle");
  EXPECT_THAT(statement_texts(run, "IF a > 0 THEN b := 1; c := 2; END IF; d := 3"),
              ElementsAre("IF a > 0 THEN b := 1 ; c := 2 ; END IF ;", "d := 3"));
  // The END of the CASE must not be taken for the end of the LOOP; otherwise the statement would
  // be cut at the semicolon right after it.
  EXPECT_THAT(statement_texts(run, "LOOP x := CASE WHEN a THEN 1 ELSE 2 END; END LOOP; y := 1;"),
              ElementsAre("LOOP x := CASE WHEN a THEN 1 ELSE 2 END ; END LOOP ;", "y := 1 ;"));
  // The second semicolon forms a statement of its own.
  EXPECT_THAT(statement_texts(run, "x := 1;;"), ElementsAre("x := 1 ;", ";"));
  EXPECT_THAT(statement_texts(run, "   "), IsEmpty());
}

TEST(PlsqlBodyVisitorSplit, StringLiteralsKeepTheirQuotes) {
  StatementRun run("oracle");
  EXPECT_THAT(statement_texts(run, "x := 'it''s';"), ElementsAre("x := 'it''s' ;"));
}

TEST(PlsqlBodyVisitorBody, AssignmentOfALiteralReadsNoColumn) {
  StatementRun run("oracle");
  run.visitor().plsql_body_visitor().visit_plsql_body("x := 'abc';", "p", run.root());
  // The literal has to get its quotes back before it is parsed again; bare abc would read as a
  // column name.
  for (const LineageNode& node : run.lineage.nodes) EXPECT_NE(node.name, "abc") << node.fqn;
  ASSERT_NE(run.graph.get_node_by_fqn("__var__.x"), nullptr);
}

TEST(PlsqlBodyVisitorBody, EveryBranchAndLoopBodyIsResolved) {
  StatementRun run("oracle");
  run.run("CREATE TABLE t (a INT, b INT, c INT)");
  run.visitor().plsql_body_visitor().visit_plsql_body(
      "IF a > 0 THEN INSERT INTO u (x) SELECT a FROM t; ELSIF b > 0 THEN INSERT INTO u (y) "
      "SELECT b FROM t; ELSE INSERT INTO u (z) SELECT c FROM t; END IF; "
      "FOR r IN (SELECT 1 FROM dual) LOOP INSERT INTO w (x) SELECT a FROM t; END LOOP;",
      "p", run.root());
  std::vector<std::string> edges = run.edges();
  auto into = [&](std::string_view target) {
    for (const std::string& edge : edges) {
      // Edges print as source -> target TYPE. The blank after the target makes the match exact, so
      // u.x does not match an edge into u.xy.
      if (edge.find(std::string(" -> ") + std::string(target) + " ") != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(into("u.x"));
  EXPECT_TRUE(into("u.y"));
  EXPECT_TRUE(into("u.z"));
  EXPECT_TRUE(into("w.x"));
}

TEST(PlsqlBodyVisitorBody, AssignmentFeedsTheDeclaredVariable) {
  StatementRun run("oracle");
  LineageNode& declared =
      run.graph.add_node({.type = NodeType::VARIABLE, .name = "X", .fqn = "p.X"});
  // Defined as X but assigned as x below: the lookup must ignore case, or the assignment would
  // create __var__.x instead of feeding p.X.
  run.root().define_variable("X", &declared);
  LineageNode& price = run.graph.add_node({.type = NodeType::VARIABLE, .name = "a", .fqn = "p.a"});
  run.root().define_variable("a", &price);
  run.visitor().plsql_body_visitor().visit_plsql_body("x := a + 1;", "p", run.root());
  // The expression in the edge has no semicolon, as process_assignment strips it before parsing.
  EXPECT_THAT(run.edges(), Contains("p.a -> p.X TRANSFORM [a + 1]"));
  EXPECT_EQ(run.graph.get_node_by_fqn("__var__.x"), nullptr);
}

TEST(PlsqlBodyVisitorBody, DynamicSqlIsReportedNotRun) {
  StatementRun run("oracle");
  run.visitor().plsql_body_visitor().visit_plsql_body("EXECUTE IMMEDIATE 'DROP TABLE t';", "p",
                                                      run.root());
  ASSERT_EQ(run.lineage.warnings.size(), 1u);
  EXPECT_EQ(run.lineage.warnings[0].severity, WarningSeverity::INFO);
  EXPECT_TRUE(run.lineage.warnings[0].message.starts_with("Dynamic SQL (EXECUTE IMMEDIATE): "));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
