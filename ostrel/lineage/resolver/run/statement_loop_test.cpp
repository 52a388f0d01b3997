/*
 * Exercises the statement loop and the control-flow annotator on small scripts, then inspects the
 * edges, nodes, warnings and context they leave on a run. The loop tests share one order: parse or
 * hand-build an AST, let set_up make the run for it, call run_statement_loop with both, then read
 * run->graph. The ControlFlow fixture goes around the loop: it adds two edges by hand and calls
 * annotate_control_flow on a RunState that lasts the whole test, so trigger context, loop controls
 * and edges carry over between calls. The final test covers run setup and how branch metadata is
 * serialized.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/resolver/run/run_test_util.hpp"
#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::edge_between;

std::vector<std::string> warning_codes(const LineageGraph& graph) {
  std::vector<std::string> codes;
  for (const ParseWarning& warning : graph.warnings) codes.push_back(warning.code);
  return codes;
}

// A lone statement writes to __result__. In a longer script the 1-based position is appended as
// _N, so statement 3 writes to __result___3, with three underscores in a row.
TEST(StatementLoop, ResultTablesAreNumberedByPositionAbsentStatementsCounted) {
  parser::NormalizedAST single = testing::parse_script("SELECT a FROM t");
  auto run = testing::set_up(single);
  run_statement_loop(*run, single);
  EXPECT_NE(edge_between(run->graph, "t.a", "__result__.a"), nullptr);

  parser::NormalizedAST three =
      testing::parse_script("SELECT a FROM t; SELECT b FROM t; SELECT c FROM t");
  // Emptying the middle slot keeps the vector at three entries, so the last SELECT must still be
  // number 3, not 2, and the gap must not raise a warning.
  three.statements[1] = nullptr;
  run = testing::set_up(three);
  run_statement_loop(*run, three);
  EXPECT_NE(edge_between(run->graph, "t.a", "__result___1.a"), nullptr);
  EXPECT_NE(edge_between(run->graph, "t.c", "__result___3.c"), nullptr);
  EXPECT_TRUE(run->graph.warnings.empty());
}

// USE works forward only: the first t stays unqualified while the t after USE becomes shop.t. USE
// also takes up a position, which is why the last result is number 3.
TEST(StatementLoop, UseGivesLaterStatementsItsDatabase) {
  parser::NormalizedAST ast =
      testing::parse_script("SELECT a FROM t; USE shop; SELECT b FROM t", "mysql");
  auto run = testing::set_up(ast);
  run_statement_loop(*run, ast);
  EXPECT_NE(edge_between(run->graph, "t.a", "__result___1.a"), nullptr);
  EXPECT_NE(edge_between(run->graph, "shop.t.b", "__result___3.b"), nullptr);
  EXPECT_EQ(run->context.default_db, "shop");
}

TEST(StatementLoop, AKeptCreateProcedureMakesTheRoutineItNamesCurrent) {
  // Nothing here goes through parse_script, so the dialect is registered by hand before its node
  // classes are asked for.
  parser::dialects::register_mysql_dialect();
  parser::NormalizedAST ast;
  ast.dialect = "mysql";
  auto arena = sqlkit::Arena::create();
  ast.arenas.push_back(arena);
  const sqlkit::NodeClass* kept = parser::dialects::mysql_nodes().DdlStatement;
  // The nodes hold raw text, so the routine's name has to come out of the backquoted header.
  // first_proc leads the metadata list, so going by list order would give the wrong routine. The
  // second node names no routine and must leave the current one as it is.
  ast.statements = {
      arena->make(kept, {{sqlkit::key::this_, "CREATE PROCEDURE `second_proc`() BEGIN END"}}),
      arena->make(kept, {{sqlkit::key::this_, "CREATE FUNCTION"}}),
  };
  ast.extra.subprograms =
      std::vector<protocol::SubprogramMeta>{{.name = "first_proc", .kind = "PROCEDURE"},
                                            {.name = "second_proc", .kind = "PROCEDURE"},
                                            {.name = "second_proc", .kind = "FUNCTION"}};
  auto run = testing::set_up(ast);
  run_statement_loop(*run, ast);
  EXPECT_EQ(run->context.current_subprogram, "second_proc");
  EXPECT_TRUE(run->graph.warnings.empty());
}

TEST(StatementLoop, ConditionalStatementsCarryTheirBranchAndItsConstants) {
  // The second statement has the first one's text, but not its branch.
  parser::NormalizedAST ast = testing::parse_script("SELECT a FROM t;  SELECT a FROM t");
  // Facts pair with statements by index. One entry for two statements is allowed, and the second
  // then counts as having none.
  ast.statement_facts = {{.conditional = true,
                          .branch = protocol::BranchCondition{.condition = "x = 'abc' AND y > 5",
                                                              .branch_result = "true"}}};
  auto run = testing::set_up(ast);
  run_statement_loop(*run, ast);

  const LineageEdge* conditional = edge_between(run->graph, "t.a", "__result___1.a");
  ASSERT_NE(conditional, nullptr);
  EXPECT_EQ(conditional->metadata.value("control_flow", ""), "branch");
  EXPECT_EQ(conditional->metadata.value("branch_condition", ""), "x = 'abc' AND y > 5");
  EXPECT_EQ(conditional->metadata.value("branch_result", ""), "true");
  const LineageEdge* plain = edge_between(run->graph, "t.a", "__result___2.a");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->metadata.contains("control_flow"));

  // Literals of the condition become nodes under __constants__, named by value without quotes:
  // 'abc' gives abc and 5 gives 5. literal_type is what tells the text from the number.
  const LineageNode* text = run->graph.get_node_by_fqn("__constants__.abc");
  const LineageNode* number = run->graph.get_node_by_fqn("__constants__.5");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(text->metadata["literal_type"], "string");
  EXPECT_EQ(number->metadata["literal_type"], "number");
}

class ControlFlow : public ::testing::Test {
 protected:
  // Annotates `sql`'s one statement as if its visit had written edges into t.x and t.y.
  void annotate(std::string_view sql, const protocol::StatementFacts& facts = {}) {
    parsed.push_back(testing::parse_script(sql));
    // Taken before the two edges are added, so that the annotator gets the index where this
    // statement's edges start. Read any later, it would leave them out.
    before = run.graph.edges.size();
    testing::add_test_edge(run, {.source_id = "s.a", .target_id = "t.x"});
    testing::add_test_edge(run, {.source_id = "s.b", .target_id = "t.y"});
    annotate_control_flow(run, *parsed.back().statements[0], facts, before);
  }
  // Offset 0 is the edge into t.x and offset 1 the edge into t.y of the latest annotate call. Read
  // it before the next call, which moves `before` on.
  const Json& meta(std::size_t offset) const { return run.graph.edges[before + offset].metadata; }

  RunState run;
  std::vector<parser::NormalizedAST> parsed;
  std::size_t before = 0;
};

// The context outlives the MERGE and marks its edges; the CREATE TABLE clears it, so the INSERT
// that follows carries no execution mark.
TEST_F(ControlFlow, TriggerBodiesMarkTheirDmlMergeIncludedUntilTheNextCreate) {
  run.context.trigger_context = TriggerContext{.trigger_name = "trg", .source_table = "orders"};
  annotate("MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET x = s.a");
  EXPECT_EQ(meta(0).value("execution", ""), "on_trigger");
  annotate("CREATE TABLE z (a int)");
  EXPECT_FALSE(run.context.trigger_context.has_value());
  annotate("INSERT INTO t SELECT * FROM s");
  EXPECT_FALSE(meta(0).contains("execution"));
}

TEST_F(ControlFlow, LoopConditionsFilterEveryTargetOnce) {
  // loop_conditions holds indexes into this list, so {0} below selects the condition on @i.
  run.loop_controls = {{{"__variables__.@i", "@i < 10"}}};
  const protocol::StatementFacts in_loop{.loop_conditions = {0}};
  annotate("INSERT INTO t SELECT * FROM s", in_loop);
  annotate("INSERT INTO t SELECT * FROM s", in_loop);
  // A statement of the loop that runs under a branch too carries the branch instead.
  annotate("INSERT INTO t SELECT * FROM s", {.conditional = true, .loop_conditions = {0}});
  // Without facts no loop condition applies. The text names u, but the fixture's edges still go
  // into t.x and t.y.
  annotate("INSERT INTO u SELECT * FROM s");
  int filters = 0;
  for (const LineageEdge& edge : run.graph.edges) {
    if (edge.type == EdgeType::FILTER) {
      ++filters;
      EXPECT_EQ(edge.condition, "@i < 10");
      EXPECT_EQ(edge.metadata.value("control_flow", ""), "branch");
    }
  }
  // The count goes 2 after the first call (t.x and t.y), then +0 for the same targets again, +0
  // for the conditional statement and +0 for the one without facts.
  EXPECT_EQ(filters, 2) << "one per target of the first statement, the others adding none";
}

TEST_F(ControlFlow, GotoThenExceptionHandlerMarksAndWarnings) {
  // Both facts hold at once and neither mark displaces the other. The GOTO warning comes first and
  // the handler warning second, which the indexes below depend on.
  annotate("DELETE FROM t WHERE a = 1",
           {.goto_skip = protocol::GotoSkip{.skipping_labels = {"l1", "l2"}, .n = 2},
            .in_exception_handler = true});
  EXPECT_EQ(meta(0).value("execution", ""), "on_exception");
  EXPECT_EQ(meta(1).value("goto_skipped_by", ""), "l1, l2");
  EXPECT_EQ(meta(1).value("goto_skip_count", 0), 2);
  ASSERT_EQ(run.graph.warnings.size(), 2u);
  EXPECT_EQ(run.graph.warnings[0].message, "DML may be skipped by 2 GOTO statement(s): l1, l2.");
  EXPECT_EQ(run.graph.warnings[1].code, "EXCEPTION_HANDLER_DML");
  EXPECT_EQ(run.graph.warnings[1].sql_fragment, "DELETE FROM t WHERE a = 1");
}

TEST(ControlFlowMarks, AStatementNoGeneratorRendersIsNoFailure) {
  // Static, so that repeating the test in one process registers the class once.
  static const sqlkit::NodeClass* unrenderable = sqlkit::register_node_class(
      "_UnrenderableForTest", {sqlkit::exp::Expression}, {{"this", false}});
  parser::NormalizedAST ast;
  ast.dialect = "postgres";
  auto arena = sqlkit::Arena::create();
  ast.arenas.push_back(arena);
  ast.statements = {arena->make(unrenderable, {}), nullptr};
  EXPECT_ANY_THROW(ast.statements[0]->sql());
  // The same two facts as in the GOTO and handler test, where a warning quotes the statement's
  // SQL; here asking for that SQL throws.
  ast.statement_facts = {{.goto_skip = protocol::GotoSkip{.n = 1}, .in_exception_handler = true}};
  auto run = testing::set_up(ast);
  take_in_warnings(*run, ast);
  run_statement_loop(*run, ast);
  // Other warning codes are allowed; the loop rules out RESOLVE_ERROR alone.
  for (const std::string& code : warning_codes(run->graph)) EXPECT_NE(code, "RESOLVE_ERROR");
}

TEST(SetUp, Folding) {
  parser::NormalizedAST ast = testing::parse_script("SELECT 1", "MySQL");
  // An empty control_flow is left out of the JSON, while a branch_result that was not set is still
  // written as an empty string.
  EXPECT_EQ(branch_edge_metadata({.condition = "c2", .control_flow = ""}).dump(),
            R"({"branch_condition":"c2","branch_result":""})");
  // A folding passed in wins over the dialect's own. With none passed, an unknown dialect gets
  // LOWER and set_up still succeeds.
  EXPECT_EQ(testing::set_up(ast, CaseFolding::UPPER)->case_folding, CaseFolding::UPPER);
  parser::NormalizedAST unknown;
  unknown.dialect = "nosuchdialect";
  EXPECT_EQ(testing::set_up(unknown)->case_folding, CaseFolding::LOWER);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
