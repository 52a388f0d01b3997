/*
 * Runs the phases that precede the statement loop over small scripts and checks the nodes, edges
 * and registry they leave in the run. The first test parses real SQL and stops after the prescan;
 * the others fill the side data by hand and go through register_script, which calls the phases in
 * order. Later phases depend on what earlier ones registered, so a failure in a replay test can
 * have its cause in registration. Tests that feed duplicates also check that node and edge ids
 * stay unique.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/run/run_test_util.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using protocol::SubprogramMeta;
using testing::count_edges;
using testing::edge_between;
using ::testing::ElementsAre;

// Sets names alone, so registration falls back to its defaults, such as direction IN.
std::vector<protocol::ParameterMeta> parameters(const std::vector<std::string>& names) {
  std::vector<protocol::ParameterMeta> out;
  for (const std::string& name : names) out.push_back({.name = name});
  return out;
}

// The phases before the statement loop, in the run's order.
std::unique_ptr<RunState> register_script(const parser::NormalizedAST& ast) {
  // The order matters: the prescan yields the return types that registration writes onto return
  // nodes, and registration fills the registry in which the replays look up their variables.
  auto run = testing::set_up(ast);
  std::map<std::string, std::string> return_types = prescan_create_statements(*run, ast);
  register_declared_objects(*run, ast, return_types);
  apply_alter_event_updates(*run, ast);
  replay_variable_edges(*run, ast);
  replay_loop_conditions(*run, ast);
  resolve_return_exprs(*run, ast);
  return run;
}

// Keeps graph order, which lets a test check the order of registration as well as the set of
// nodes.
std::vector<std::string> node_fqns(const LineageGraph& graph) {
  std::vector<std::string> fqns;
  for (const LineageNode& node : graph.nodes) fqns.push_back(node.fqn);
  return fqns;
}

// An insert that reports false means the id was already taken, so a duplicate fails with the
// offending node or edge named.
void expect_unique_ids(const LineageGraph& graph) {
  std::set<std::string> node_ids;
  for (const LineageNode& node : graph.nodes)
    EXPECT_TRUE(node_ids.insert(node.id).second) << node.id;
  std::set<std::string> edge_ids;
  for (const LineageEdge& edge : graph.edges) {
    EXPECT_TRUE(edge_ids.insert(edge.id).second) << edge.source_id << " -> " << edge.target_id;
  }
}

TEST(CreatePrescan, FunctionBodiesReturnTypesAndComposites) {
  parser::NormalizedAST ast = testing::parse_script(
      "CREATE FUNCTION hr.calc(a int) RETURNS emp_t AS $$ SELECT 1 $$ LANGUAGE sql; "
      "CREATE TYPE emp_obj AS (id int, name varchar(10))");
  // Two records that differ only in case compete for one body. The first takes it, which leaves a
  // single entry in ret_exprs.
  ast.extra.subprograms = std::vector<SubprogramMeta>{{.name = "CALC", .kind = "FUNCTION"},
                                                      {.name = "calc", .kind = "FUNCTION"}};
  auto run = testing::set_up(ast);
  std::map<std::string, std::string> return_types = prescan_create_statements(*run, ast);
  // The key is lower-cased and loses its schema: hr.calc is filed as calc.
  EXPECT_EQ(return_types, (std::map<std::string, std::string>{{"calc", "emp_t"}}));
  ASSERT_EQ(run->ret_exprs.size(), 1u);
  // The key is the address of a record inside ast, so ast must outlive the run and its subprogram
  // vector must not be reallocated after the prescan.
  EXPECT_EQ(run->ret_exprs.begin()->first, &(*ast.extra.subprograms)[0]);
  EXPECT_THAT(run->builder.composite_type_fields["emp_obj"], ElementsAre("id", "name"));
  EXPECT_EQ(run->builder.composite_type_dtypes["emp_obj"]["name"], "VARCHAR(10)");
}

TEST(Registration, VariablesPackagesBlocksAndSubprograms) {
  parser::NormalizedAST ast;
  ast.dialect = "oracle";
  // p_in is also a parameter of hr.get_salary, so only g_total becomes a node under __variables__.
  ast.extra.oracle_variables = protocol::TextMap{{{"g_total", "PLSQL"}, {"p_in", "PLSQL"}}};
  // The two x entries share the fqn p.x, and the second must add nothing.
  ast.extra.pkg_variables = std::vector<protocol::PackageVariable>{
      {.name = "v", .package = "Pkg1"},
      {.name = "x", .direction = "in out", .subprogram = "p"},
      {.name = "x", .direction = "LOCAL", .subprogram = "p"},
      {.name = "b", .package = "__anon_block_1"}};
  ast.extra.subprograms = std::vector<SubprogramMeta>{
      {.name = "hr.get_salary", .kind = "FUNCTION", .parameters = parameters({"p_in"})}};
  auto run = register_script(ast);
  // A package node comes just before its first variable, the block after all variables, and a
  // routine's return node ahead of its parameters. There is no node for p, because a variable
  // entry alone does not create its routine.
  EXPECT_THAT(node_fqns(run->graph),
              ElementsAre("__variables__.g_total", "pkg1", "Pkg1.v", "p.x", "__anon_block_1.b",
                          "__anon_block_1", "hr.get_salary", "hr.get_salary.__return__",
                          "hr.get_salary.p_in"));
  const LineageNode& parameter = *run->graph.get_node_by_fqn("p.x");
  EXPECT_EQ(parameter.type, NodeType::PARAMETER);
  // The first x entry wins over the later LOCAL one, and its direction keeps the written case
  // although the type check ignores case.
  EXPECT_EQ(parameter.direction, "in out");
  const LineageNode& routine = *run->graph.get_node_by_fqn("hr.get_salary");
  EXPECT_EQ(routine.name, "get_salary");
  EXPECT_EQ(routine.database, "hr");
  // Ordinals count from 1.
  EXPECT_EQ(run->graph.get_node_by_fqn("hr.get_salary.p_in")->ordinal, 1);
  // The bare name leads to the very same node as the full one, so the addresses are compared.
  EXPECT_EQ(*run->proc_variables.find("v"), run->graph.get_node_by_fqn("Pkg1.v"));
}

TEST(SingleReturn, LinksTheRoutinesOwnVariablesAndLiteralsOncePerSource) {
  parser::NormalizedAST ast;
  ast.dialect = "postgres";
  // The routine other comes first, so the bare name a is already in the registry when f is linked.
  // The lookup must still keep to f's own variables.
  ast.extra.subprograms = std::vector<SubprogramMeta>{
      {.name = "other", .kind = "PROCEDURE", .parameters = parameters({"a"})},
      {.name = "f",
       .kind = "FUNCTION",
       .parameters = parameters({"b"}),
       .body_text = "BEGIN RETURN a + b + b * 42 + 'abc';"},
      {.name = "g", .kind = "FUNCTION", .body_text = "return 42"}};
  auto run = register_script(ast);
  EXPECT_EQ(edge_between(run->graph, "other.a", "f.__return__"), nullptr)
      << "another routine's parameter";
  // b stands twice in the expression but gives one edge.
  EXPECT_EQ(count_edges(run->graph, "f.b", "f.__return__"), 1);
  const LineageEdge* literal = edge_between(run->graph, "__constants__.42", "f.__return__");
  ASSERT_NE(literal, nullptr);
  EXPECT_EQ(literal->type, EdgeType::TRANSFORM);
  EXPECT_NE(edge_between(run->graph, "__constants__.abc", "f.__return__"), nullptr);
  // A lower-case return without a semicolon is read too, and both functions share the one node for
  // 42.
  EXPECT_NE(edge_between(run->graph, "__constants__.42", "g.__return__"), nullptr);
  EXPECT_EQ(run->graph.get_node_by_fqn("__constants__.abc")->metadata["literal_type"], "string");
  expect_unique_ids(run->graph);
}

TEST(ReturnExpressions, EachFunctionTakesItsOwnBody) {
  parser::NormalizedAST ast;
  ast.dialect = "postgres";
  // foo stands first and its name begins with f, so a search for f that matched a mere prefix
  // would pick up foo's body.
  ast.raw_sql =
      "CREATE FUNCTION foo(x integer) RETURNS integer AS $$ BEGIN RETURN x + 100; END; $$ "
      "LANGUAGE plpgsql;\n"
      "create or replace function f(a integer) RETURNS integer AS $BODY$ BEGIN RETURN NEXT r; "
      "RETURN a * 2 + 1; END; $BODY$ LANGUAGE plpgsql;";
  // There are no subprogram records here; the return nodes come from the entries with direction
  // RETURN.
  ast.extra.pkg_variables = std::vector<protocol::PackageVariable>{
      {.name = "__return__", .direction = "RETURN", .subprogram = "f"},
      {.name = "__return__", .direction = "RETURN", .subprogram = "foo"},
      {.name = "a", .direction = "IN", .subprogram = "f"},
      {.name = "x", .direction = "IN", .subprogram = "foo"}};
  auto run = register_script(ast);
  const LineageNode* f_return = run->graph.get_node_by_fqn("f.__return__");
  ASSERT_NE(f_return, nullptr);
  // RETURN NEXT r is passed over and the expression is taken from the RETURN after it.
  EXPECT_EQ(f_return->metadata.value("transform_expr", ""), "a * 2 + 1");
  EXPECT_NE(edge_between(run->graph, "f.a", "f.__return__"), nullptr);
  EXPECT_NE(edge_between(run->graph, "__constants__.2", "f.__return__"), nullptr);
  // 100 occurs in foo's body alone, so an edge from it would show that the bodies were mixed up.
  EXPECT_EQ(edge_between(run->graph, "__constants__.100", "f.__return__"), nullptr);
  EXPECT_NE(edge_between(run->graph, "foo.x", "foo.__return__"), nullptr);
}

TEST(AlterEvents, RenameMovesChildrenAndStaysOneNodePerName) {
  parser::NormalizedAST ast;
  ast.dialect = "mysql";
  ast.extra.subprograms = std::vector<SubprogramMeta>{{.name = "ev", .kind = "EVENT"}};
  ast.extra.pkg_variables =
      std::vector<protocol::PackageVariable>{{.name = "cnt", .subprogram = "ev"}};
  protocol::EventSchedule schedule{.schedule_type = "periodic", .schedule_text = "EVERY 1 DAY"};
  // The second update repeats the rename without a schedule. It must neither make a second ev2 nor
  // drop the schedule the first one set.
  ast.extra.alter_event_updates = {{.name = "ev", .schedule = schedule, .rename_to = "ev2"},
                                   {.name = "ev", .rename_to = "ev2"}};
  auto run = register_script(ast);
  // The old node stays in the graph under its id, marked as renamed, and one edge leads from it to
  // ev2.
  const LineageNode& old_event = *run->graph.get_node_by_id("ev");
  EXPECT_EQ(old_event.metadata["status"], "renamed");
  const LineageNode& renamed = *run->graph.get_node_by_id("ev2");
  EXPECT_EQ(renamed.metadata["renamed_from"], "ev");
  EXPECT_EQ(renamed.metadata["schedule"], protocol::to_json(schedule));
  // A rename moves a child's fqn and parent but leaves its id alone, so the variable is still
  // found as ev.cnt.
  const LineageNode& variable = *run->graph.get_node_by_id("ev.cnt");
  EXPECT_EQ(variable.fqn, "ev2.cnt");
  EXPECT_EQ(variable.parent_id, "ev2");
  EXPECT_EQ(count_edges(run->graph, "ev", "ev2"), 1);
  expect_unique_ids(run->graph);
}

TEST(ReplayEdges, TableColumnsVariablesLiteralsStarsAndConditions) {
  parser::NormalizedAST ast;
  ast.dialect = "mysql";
  ast.extra.pkg_variables = std::vector<protocol::PackageVariable>{
      {.name = "v", .subprogram = "p"}, {.name = "w", .subprogram = "p"}};
  ast.extra.subprograms = std::vector<SubprogramMeta>{{.name = "p", .kind = "PROCEDURE"}};
  using protocol::VariableEdge;
  // Order counts here: the s.k entry creates the column to which the later s.* entry expands.
  ast.extra.pkg_var_edges = std::vector<VariableEdge>{
      {.table = "t", .column = "c", .var = "p.v", .subprogram = "p"},
      {.table = "t", .column = "c", .var = "p.v"},
      {.table = "t", .column = "__col_3", .var = "p.v"},
      {.src_fqn = "p.v", .tgt_fqn = "p.w", .transform_expr = "v + 1"},
      {.src_fqn = "p.v", .tgt_fqn = "p.w", .transform_expr = "v + 1", .edge_type = "AGGREGATION"},
      {.src_fqn = "s.k", .tgt_fqn = "p.w"},
      {.src_fqn = "s.*", .tgt_fqn = "p.v"},
      {.literal_value = "0", .tgt_fqn = "p.v", .branch_condition = "x > 1", .control_flow = "if"},
      {.src_fqn = "p.v", .tgt_fqn = "t.*", .condition = "v > 0"}};
  auto run = register_script(ast);
  // The first two entries differ only in their routine, which is not part of the duplicate check,
  // so they give one edge.
  EXPECT_EQ(count_edges(run->graph, "p.v", "t.c"), 1);
  // __col_3 lacks the closing underscores of a mappable placeholder, so it keeps its name and gets
  // confidence 0.
  EXPECT_EQ(run->graph.get_node_by_fqn("t.__col_3")->confidence, 0.0);
  const LineageEdge* flow = edge_between(run->graph, "p.v", "p.w");
  ASSERT_NE(flow, nullptr);
  // The AGGREGATION entry has the same source, target and transform as the one before it, so it is
  // dropped and the first type stays.
  EXPECT_EQ(flow->type, EdgeType::TRANSFORM);
  EXPECT_EQ(count_edges(run->graph, "p.v", "p.w"), 1);
  EXPECT_NE(edge_between(run->graph, "s.k", "p.w"), nullptr);
  EXPECT_NE(run->graph.get_node_by_fqn("s"), nullptr) << "the created column's container";
  EXPECT_NE(edge_between(run->graph, "s.k", "p.v"), nullptr) << "the star expands to s's columns";
  const LineageEdge* literal = edge_between(run->graph, "__constants__.0", "p.v");
  ASSERT_NE(literal, nullptr);
  // The entry's own control flow replaces the default "branch" in the first key, and branch_result
  // is written even though the entry gives none.
  EXPECT_EQ(literal->metadata.dump(),
            R"({"control_flow":"if","branch_condition":"x > 1","branch_result":""})");
  // No t.* node exists before this entry; the condition step creates it as the edge's target.
  const LineageEdge* filter = edge_between(run->graph, "p.v", "t.*");
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->type, EdgeType::FILTER);
  // The replay leaves the first subprogram record as the current one.
  EXPECT_EQ(run->context.current_subprogram, "p");
  expect_unique_ids(run->graph);
}

TEST(LoopConditions, RecordControlledDmlAndLinkLoopsWithoutDmlToTheirRoutine) {
  parser::NormalizedAST ast;
  ast.dialect = "mysql";
  ast.extra.subprograms = std::vector<SubprogramMeta>{{.name = "p", .kind = "PROCEDURE"}};
  // With no DML to control, the loop's variables and literals point at the routine itself.
  protocol::ControlCondition loop_without_dml{
      .condition = "total < 10", .variables = {"total"}, .literals = {"10"}, .subprogram = "p"};
  // The third loop repeats the second. It keeps its own place in loop_controls but must add no
  // further edges.
  ast.extra.loop_conditions = {
      {{.condition = "i < 5", .variables = {"i"}, .dml_sqls = {"INSERT INTO t VALUES (i);;"}},
       loop_without_dml,
       loop_without_dml}};
  auto run = register_script(ast);
  // Kept by loop: the statements of a loop name it by its place.
  ASSERT_EQ(run->loop_controls.size(), 3u);
  ASSERT_EQ(run->loop_controls[0].size(), 1u);
  // This loop names no routine and i is declared nowhere, so the variable is filed under
  // __variables__.
  EXPECT_EQ(run->loop_controls[0][0].source_id, "__variables__.i");
  EXPECT_EQ(run->loop_controls[0][0].condition, "i < 5");
  EXPECT_EQ(count_edges(run->graph, "p.total", "p"), 1);
  EXPECT_EQ(count_edges(run->graph, "__constants__.10", "p"), 1);
  // The display name gets an @ that the fqn does not carry, so lookups use p.total.
  EXPECT_EQ(run->graph.get_node_by_fqn("p.total")->name, "@total");
  expect_unique_ids(run->graph);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
