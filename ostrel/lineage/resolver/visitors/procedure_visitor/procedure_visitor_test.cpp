/*
 * Runs short SQL scripts through a StatementRun and checks the nodes, edges and scope names the
 * procedure visitor leaves behind. Where a test calls run several times, the graph and context
 * carry over from one call to the next, so the order of the statements is part of what is checked.
 * Edges are compared as text, "source -> target TYPE", followed by the transform in brackets when
 * there is one.
 */
#include "ostrel/lineage/resolver/visitors/procedure_visitor/procedure_visitor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::Not;
using testing::StatementRun;

// Null when the graph has no node of that fqn, which is how the tests check for absence.
const LineageNode* node(const StatementRun& run, std::string_view fqn) {
  return run.graph.get_node_by_fqn(fqn);
}

TEST(ProcedureVisitorNaming, OverloadsTakeTheSignatureOnlyAfterAnotherSignature) {
  StatementRun run("postgres");
  // A table of the routine's name is no earlier definition.
  run.run("CREATE TABLE f (a INT)");
  // The second CREATE repeats the signature (int) and keeps the plain name f. The third has
  // (text), which differs from the first signature met for f, so its nodes go under f(text).
  run.run("CREATE FUNCTION f(a INT) RETURNS INT AS 'SELECT 1' LANGUAGE plpgsql");
  run.run("CREATE OR REPLACE FUNCTION f(a INT) RETURNS INT AS 'SELECT 1' LANGUAGE plpgsql");
  run.run("CREATE FUNCTION f(a TEXT) RETURNS INT AS 'SELECT 1' LANGUAGE plpgsql");
  ASSERT_NE(node(run, "f.a"), nullptr);
  EXPECT_EQ(node(run, "f(int).a"), nullptr);
  ASSERT_NE(node(run, "f(text).a"), nullptr);
  EXPECT_EQ(node(run, "f(text)")->type, NodeType::FUNCTION);
  EXPECT_EQ(node(run, "f.__return__")->direction, "RETURN");
}

TEST(ProcedureVisitorNaming, SuffixesAreLowerCaseHexadecimal) {
  StatementRun run;
  ProcedureVisitor& visitor = run.visitor().procedure_visitor();
  std::vector<std::string> suffixes;
  for (int i = 0; i < 16; ++i) suffixes.push_back(visitor.next_suffix());
  // Counting starts at 1, so index 9 holds the tenth value, a, and index 15 the sixteenth, 10.
  EXPECT_EQ(suffixes[0], "1");
  EXPECT_EQ(suffixes[9], "a");
  EXPECT_EQ(suffixes[15], "10");
}

TEST(ProcedureVisitorHeader, ParametersDirectionsAndReturnValue) {
  StatementRun run("postgres");
  run.run(
      "CREATE FUNCTION s.calc(IN p_in INT, OUT p_out INT, INOUT p_both TEXT) RETURNS INT "
      "AS 'SELECT 1' LANGUAGE plpgsql");
  const LineageNode* in = node(run, "s.calc.p_in");
  const LineageNode* out = node(run, "s.calc.p_out");
  const LineageNode* both = node(run, "s.calc.p_both");
  ASSERT_TRUE(in && out && both);
  EXPECT_EQ(in->direction, "IN");
  EXPECT_EQ(out->direction, "OUT");
  EXPECT_EQ(both->direction, "INOUT");
  // Ordinals start at 1 and count parameters of any direction together.
  EXPECT_EQ(both->ordinal, 3);
  EXPECT_EQ(in->type, NodeType::PARAMETER);
  // The position names the parameter inside its routine only.
  EXPECT_EQ(run.root().lookup("s.calc.p_out"), out);
  EXPECT_EQ(run.root().lookup("@2"), nullptr);
  EXPECT_EQ(node(run, "s.calc")->name, "calc");
}

TEST(ProcedureVisitorHeader, TsqlParametersAreOneNodeWithoutTheAtSign) {
  StatementRun run("tsql");
  run.run("CREATE PROCEDURE dbo.p @d DATE, @n INT OUTPUT AS BEGIN SELECT 1 END");
  const LineageNode* d = node(run, "dbo.p.d");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(node(run, "dbo.p.@d"), nullptr);
  EXPECT_EQ(run.root().lookup("dbo.p.d"), d);
  // The bare name belongs to the procedure, so the root scope must not resolve it after the
  // CREATE.
  EXPECT_EQ(run.root().lookup("@d"), nullptr);
  ASSERT_NE(node(run, "dbo.p.n"), nullptr);
  // T-SQL's OUTPUT is recorded with the same word as OUT in the other dialects.
  EXPECT_EQ(node(run, "dbo.p.n")->direction, "OUT");
}

TEST(ProcedureVisitorBody, OutputParametersPairWithResultColumnsByPosition) {
  StatementRun run("postgres");
  run.run(
      "CREATE FUNCTION f(OUT b INT, OUT a INT) LANGUAGE SQL AS "
      "'SELECT t.x AS b, t.y AS a FROM t'");
  std::vector<std::string> edges = run.edges();
  EXPECT_THAT(edges, Contains("__proc__f.b -> f.b DIRECT"));
  EXPECT_THAT(edges, Contains("__proc__f.a -> f.a DIRECT"));
  EXPECT_THAT(edges, Not(Contains("__proc__f.a -> f.b DIRECT")));
  const LineageNode* result = node(run, "__proc__f");
  ASSERT_NE(result, nullptr);
  // The body's result table is tied to its routine twice: by the provenance in its metadata and as
  // a child of f.
  EXPECT_EQ(result->metadata.value("subprogram", ""), "f");
  EXPECT_EQ(result->parent_id, "f");
}

TEST(ProcedureVisitorBody, ReturnBodyFeedsTheReturnValue) {
  StatementRun run("postgres");
  run.run("CREATE FUNCTION f(a INT, b INT) RETURNS INT RETURN a + b");
  // One edge per parameter read, both carrying the whole returned expression.
  EXPECT_THAT(run.edges(), Contains("f.a -> f.__return__ TRANSFORM [a + b]"));
  EXPECT_THAT(run.edges(), Contains("f.b -> f.__return__ TRANSFORM [a + b]"));
}

TEST(ProcedureVisitorCall, ArgumentsFeedParametersAndOutputsFeedBack) {
  StatementRun run("mysql");
  run.run("CREATE PROCEDURE p(IN a INT, OUT b INT) SELECT 1");
  run.run("CALL p(t.x, @total)");
  std::vector<std::string> edges = run.edges();
  EXPECT_THAT(edges, Contains("t.x -> p.a DIRECT"));
  // The second argument stands at an output parameter, so its edge runs from the parameter to the
  // variable, whose node drops the @.
  EXPECT_THAT(edges, Contains("p.b -> __variables__.total DIRECT"));
  EXPECT_EQ(run.graph.statement_meta.value("statement_type", ""), "CALL");
}

TEST(ProcedureVisitorConditions, GuardsAreOnePerTextAndRoutine) {
  StatementRun run("oracle");
  run.run("CREATE TABLE t (v_count INT)");
  run.context.current_subprogram = "p1";
  run.run("IF v_count > 0 THEN NULL; END IF;");
  // Differs from the guard before it in letter case alone, so p1 gets no second column. The same
  // text under p2 does make one, _cond_2.
  run.run("IF V_COUNT > 0 THEN NULL; END IF;");
  run.context.current_subprogram = "p2";
  run.run("IF v_count > 0 THEN NULL; END IF;");
  EXPECT_NE(node(run, "_cond_1.*"), nullptr);
  EXPECT_NE(node(run, "_cond_2.*"), nullptr);
  EXPECT_EQ(node(run, "_cond_3.*"), nullptr);
  EXPECT_THAT(run.edges(), Contains("t.v_count -> _cond_1.* FILTER"));
}

TEST(ProcedureVisitorDeclare, TsqlDeclareDeclaresTheAtName) {
  StatementRun run("tsql");
  run.run("DECLARE @id INT");
  const LineageNode* declared = run.root().lookup("@id");
  ASSERT_NE(declared, nullptr);
  // A variable declared outside a routine keeps its @ in the fqn, unlike a T-SQL parameter.
  EXPECT_EQ(declared->fqn, "__var__.@id");
}

}  // namespace
}  // namespace ostrel::lineage::resolver

namespace ostrel::lineage::resolver {
namespace {

TEST(ProcedureVisitorLoops, ForallResolvesTheStatementItHolds) {
  testing::StatementRun run("gaussdb");
  run.run("FORALL i IN 1..10 INSERT INTO t_out (a) SELECT t_in.a FROM t_in");
  // Intermediate columns may stand between the two tables, so an edge ending at t_out.a counts
  // whatever its source.
  bool reaches = false;
  for (const std::string& edge : run.edges())
    reaches |= edge.find("-> t_out.a") != std::string::npos;
  EXPECT_TRUE(reaches) << ::testing::PrintToString(run.edges());
}

}  // namespace
}  // namespace ostrel::lineage::resolver
