/*
 * Runs small PL/pgSQL bodies through process_pg_body and compares the variables, edges,
 * statements, facts and cursor nodes that come out. Each test builds a BodyRunResult, whose
 * constructor does the whole run, so the assertions only read finished lists. Two parameter
 * records exist before the run, and the helpers that list local names depend on that. Most lists
 * are compared in order, so the tests also fix the sequence in which results are emitted.
 */
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser::styles::pgpl {
namespace {

// Owns the lists that process_pg_body fills, as the outputs object is built over them. The JSON
// copies are made after the run and do not follow later changes to the records.
struct BodyRunResult {
  std::vector<protocol::PackageVariable> var_records;
  Json vars;  // var_records in their JSON form
  std::vector<protocol::VariableEdge> edge_records;
  Json edges;  // edge_records in their JSON form
  std::vector<std::string> extra;
  std::vector<protocol::StatementFacts> facts;  // of each of extra
  protocol::OwnedNodes nodes;

  // Runs a function body of routine s.f whose parameters p_a and p_tab already have records.
  explicit BodyRunResult(std::string_view body,
                         const std::vector<std::string>* returns_table = nullptr) {
    // local_names skips exactly two records, so a parameter added here needs a matching change
    // there.
    for (const char* param : {"p_a", "p_tab"}) {
      var_records.push_back({.name = param,
                             .direction = "IN",
                             .data_type = "text",
                             .subprogram = "s.f",
                             .package = ""});
    }
    PgScriptState script;
    // The script state and the outputs point to the same node store, so cursor nodes from either
    // route end up in one list in the order they were made.
    script.loop_cursor_nodes = &nodes;
    PgBodyOutputs outputs{var_records, edge_records, extra, facts};
    outputs.returns_table_cols = returns_table;
    outputs.extra_ast_nodes = &nodes;
    outputs.script = &script;
    process_pg_body(body, "s.f", "FUNCTION", outputs);
    vars = protocol::to_json(var_records);
    edges = protocol::to_json(edge_records);
  }

  // Starts at index 2 to pass over p_a and p_tab. The result also holds names that were never
  // declared but were added during the run, such as loop variables.
  std::vector<std::string> local_names() const {
    std::vector<std::string> names;
    for (std::size_t i = 2; i < vars.size(); ++i) names.push_back(vars[i]["name"]);
    return names;
  }

  // Edges without the routine label, which every one carries.
  Json unlabelled_edges() const {
    // Checks the label on each edge before removing it, so the expected JSON in the tests can
    // leave it out without losing the check.
    Json out = Json::array();
    for (Json edge : edges) {
      EXPECT_EQ(edge["subprogram"], "s.f");
      edge.erase("subprogram");
      out.push_back(std::move(edge));
    }
    return out;
  }
};

TEST(PgplBody, BodyWithoutBeginIsPassedOnWhole) {
  BodyRunResult run("SELECT a FROM t;");
  EXPECT_EQ(run.extra, std::vector<std::string>{"SELECT a FROM t;"});
  // Two records are just the parameters: a body without a block declares nothing, and its text
  // goes out unchanged with its semicolon.
  EXPECT_EQ(run.vars.size(), 2u);
  EXPECT_TRUE(run.edges.empty());
}

TEST(PgplBody, DeclarationsGiveVariablesAndDefaultEdges) {
  BodyRunResult run(
      "DECLARE\n  v_count integer := 0;\n  v_copy text := p_a;\n  v_sum int := a + 1;\n"
      "  v_now timestamp := now();\n  v_c text := coalesce(p_a, 0);\n  v_u text := upper('x');\n"
      "  v_cat text := upper(p_a) || p_tab;\n  v_name text;\nBEGIN\n  NULL;\nEND;");
  EXPECT_EQ(run.local_names(), (std::vector<std::string>{"v_count", "v_copy", "v_sum", "v_now",
                                                         "v_c", "v_u", "v_cat", "v_name"}));
  EXPECT_EQ(run.vars.back()["data_type"], "text");
  // now() holds neither column nor literal and v_name has no default, so neither has an edge here.
  // The literal in "a + 1" gets an edge of its own, but the 0 in the coalesce call does not. For
  // v_cat, p_tab comes before p_a, which sits deeper inside upper().
  EXPECT_EQ(run.unlabelled_edges(), Json::parse(R"J([
    {"literal_value": "0", "tgt_var": "v_count", "tgt_fqn": "s.f.v_count"},
    {"src_fqn": "s.f.p_a", "tgt_fqn": "s.f.v_copy", "transform_expr": ""},
    {"src_fqn": "s.f.a", "tgt_fqn": "s.f.v_sum", "transform_expr": "a + 1"},
    {"literal_value": "1", "tgt_var": "v_sum", "tgt_fqn": "s.f.v_sum", "transform_expr": "a + 1"},
    {"src_fqn": "s.f.p_a", "tgt_fqn": "s.f.v_c", "transform_expr": "coalesce(p_a, 0)"},
    {"literal_value": "x", "tgt_var": "v_u", "tgt_fqn": "s.f.v_u"},
    {"src_fqn": "s.f.p_tab", "tgt_fqn": "s.f.v_cat", "transform_expr": "upper(p_a) || p_tab"},
    {"src_fqn": "s.f.p_a", "tgt_fqn": "s.f.v_cat", "transform_expr": "upper(p_a) || p_tab"}
  ])J"));
}

TEST(PgplBody, BuiltinsCursorsAndFetches) {
  // Covers cursor declarations, fetches and built-in variables. The second cursor's query cannot
  // be parsed, so it must leave no node behind and must not disturb the first.
  BodyRunResult run(
      "DECLARE c1 CURSOR (p_id integer) FOR SELECT a FROM t WHERE id = p_id;\n"
      "bad CURSOR FOR SELECT FROM FROM;\n"
      "BEGIN\n  FETCH c1 INTO v_a, v_b;\n  FETCH NEXT FROM c1 INTO v_a;\n  FETCH FROM c1 INTO "
      "v_a;\n"
      "  IF FOUND THEN RAISE NOTICE 'tg_op'; END IF;\nEND;");
  const auto& nodes = dialects::procedural_nodes();
  // One definition of c1 and two fetches. The body has three FETCH statements, so not each of them
  // makes a node.
  ASSERT_EQ(run.nodes.nodes.size(), 3u);
  const sqlkit::Expr* def = run.nodes.nodes[0];
  EXPECT_EQ(def->cls(), nodes.CursorDef);
  EXPECT_EQ(def->this_()->name(), "c1");
  EXPECT_EQ(def->find_arg(sqlkit::ArgKey::intern("params")).texts().size(), 1u);
  EXPECT_EQ(run.nodes.nodes[1]->cls(), nodes.CursorFetch);
  EXPECT_EQ(run.nodes.nodes[2]->cls(), nodes.CursorFetch);
  bool found = false;
  for (const Json& var : run.vars) {
    if (var["name"] == "found")
      found = var.value("builtin", false) && var["data_type"] == "boolean";
    // tg_op stands only inside a string literal, so it must not become a variable, whereas FOUND
    // is used in code and must.
    EXPECT_NE(var["name"], "tg_op");
  }
  EXPECT_TRUE(found);
}

TEST(PgplBody, QueryLoopsAndDynamicStatements) {
  // v takes the values x and y from the array, so the table name built from it gives the sources
  // x.* and y.* for n. The integer loop variable i gets no record, though it is still the source
  // of the edge to k.
  BodyRunResult run(
      "BEGIN\n"
      "  FOR r IN SELECT a, b FROM t LOOP NULL; END LOOP;\n"
      "  FOR v IN SELECT unnest(ARRAY['x', 'y']) LOOP\n"
      "    EXECUTE 'SELECT count(*) FROM ' || v INTO n;\n"
      "  END LOOP;\n"
      "  EXECUTE 'SELECT max(x) FROM ' || p_tab INTO v_max;\n"
      "  EXECUTE 'INSERT INTO log SELECT ' || '1';\n"
      "  FOR i IN 1..10 LOOP k := i; END LOOP;\n"
      "END;");
  EXPECT_EQ(run.local_names(), (std::vector<std::string>{"r", "v", "n", "v_max", "k"}));
  // The concatenation of constants is folded into one INSERT. The EXECUTE statements with INTO
  // show up as edges and are not listed here.
  EXPECT_EQ(run.extra,
            (std::vector<std::string>{"SELECT a, b FROM t;", "INSERT INTO log SELECT 1;"}));
  std::vector<std::string> flows;
  for (const Json& edge : run.edges) {
    // Falls back to the literal when an edge has no source variable, so both kinds print in the
    // same form.
    flows.push_back(edge.value("src_fqn", edge.value("literal_value", "")) + " -> " +
                    edge["tgt_fqn"].get<std::string>());
  }
  EXPECT_EQ(flows,
            (std::vector<std::string>{"x -> s.f.v", "y -> s.f.v", "x.* -> s.f.n", "y.* -> s.f.n",
                                      "s.f.p_tab -> s.f.v_max", "s.f.i -> s.f.k"}));
  // Index 4 is the edge from p_tab to v_max in the list above. Its transform keeps the EXECUTE but
  // drops the INTO part.
  EXPECT_EQ(run.edges[4]["transform_expr"], "EXECUTE 'SELECT max(x) FROM ' || p_tab");
}

TEST(PgplBody, LoopRecordReadByColumnBecomesACursor) {
  // Reading r.id inside the loop turns the loop's query into a cursor node, and the reference is
  // rewritten to it. The second INSERT stands after END LOOP, where r is out of scope, so r.id
  // must stay as written.
  BodyRunResult run(
      "BEGIN FOR r IN SELECT id FROM s LOOP INSERT INTO t VALUES (r.id); END LOOP; "
      "INSERT INTO u VALUES (r.id); END;");
  ASSERT_EQ(run.nodes.nodes.size(), 1u);
  EXPECT_EQ(run.nodes.nodes[0]->this_()->name(), "inline_0");
  EXPECT_EQ(run.extra, (std::vector<std::string>{"INSERT INTO t VALUES (__cursor__inline_0.id);",
                                                 "INSERT INTO u VALUES (r.id);"}));

  BodyRunResult named(
      "DECLARE c CURSOR FOR SELECT id FROM s;\nBEGIN FOR r IN c LOOP INSERT INTO t VALUES (r.id); "
      "END LOOP; END;");
  // A loop over a declared cursor reuses the node of that cursor; a second node would mean that an
  // inline one was made too.
  ASSERT_EQ(named.nodes.nodes.size(), 1u);
  EXPECT_EQ(named.nodes.nodes[0]->this_()->name(), "c");
  EXPECT_EQ(named.extra, std::vector<std::string>{"INSERT INTO t VALUES (__cursor__c.id);"});
}

TEST(PgplBody, BranchAndHandlerStateMarksAssignmentsAndConditionalDml) {
  // Checks that branch and handler marks start and end at the right statements. The RAISE
  // EXCEPTION line starts no handler, so the UPDATE after it must stay unconditional.
  BodyRunResult run(
      "DECLARE v int;\nBEGIN\n"
      "  SELECT a INTO STRICT v FROM t;\n"
      "  IF a > 0 THEN x := 1;\n  ELSIF a < 0 THEN x := 2;\n  ELSE x := 3;\n  END IF;\n"
      "  y := CASE WHEN flag THEN 1 ELSE 0 END;\n"
      "  IF EXISTS (SELECT 1 FROM t) THEN DELETE FROM u WHERE k = '--kept';\n  END IF;\n"
      "  RAISE EXCEPTION 'no handler';\n"
      "  UPDATE w SET c = 1;\n"
      "EXCEPTION WHEN no_data_found THEN z := 0;\n"
      "  WHEN others THEN INSERT INTO log VALUES (1);\n"
      "END;");
  std::vector<std::string> marks;
  for (const Json& edge : run.edges) {
    // Each mark reads as target, condition, result and handler, with missing parts left empty:
    // "s.f.x a > 0/TRUE/" is an assignment in the first branch.
    marks.push_back(edge["tgt_fqn"].get<std::string>() + " " + edge.value("branch_condition", "") +
                    "/" + edge.value("branch_result", "") + "/" +
                    edge.value("exception_condition", ""));
  }
  // The ELSE branch carries the condition of the last ELSIF with the result FALSE. The three marks
  // for y come from one CASE expression and are empty, because a CASE inside an expression opens
  // no branch.
  EXPECT_EQ(marks,
            (std::vector<std::string>{"s.f.v //", "s.f.x a > 0/TRUE/", "s.f.x a < 0/TRUE (ELSIF)/",
                                      "s.f.x a < 0/FALSE/", "s.f.y //", "s.f.y //", "s.f.y //",
                                      "s.f.z //NO_DATA_FOUND"}));
  // The dashes in '--kept' lie inside a literal and must not be cut off as a comment. The SELECT
  // in the EXISTS condition is not listed as a statement.
  EXPECT_EQ(run.extra,
            (std::vector<std::string>{"DELETE FROM u WHERE k = '--kept';", "UPDATE w SET c = 1;",
                                      "INSERT INTO log VALUES (1);"}));
  // Each statement carries its routine and the branch or handler it runs under; the
  // unconditional one none.
  EXPECT_EQ(run.facts,
            (std::vector<protocol::StatementFacts>{
                {.routine = "s.f",
                 .conditional = true,
                 .branch = protocol::BranchCondition{.condition = "EXISTS (SELECT 1 FROM t)",
                                                     .branch_result = "TRUE"}},
                {.routine = "s.f"},
                {.routine = "s.f",
                 .conditional = true,
                 .branch = protocol::BranchCondition{.condition = "OTHERS",
                                                     .control_flow = "exception"}}}));
}

// PERFORM is passed on as the SELECT it stands for.
TEST(PgplBody, StatementsPassedOnAndReturnValues) {
  // The run gets only a pointer to this list, so it has to live at least until the constructor
  // returns.
  const std::vector<std::string> columns = {"id", "name"};
  BodyRunResult run(
      "BEGIN\n  CREATE TEMP TABLE tt AS SELECT a FROM s;\n  CREATE TABLE t (c int);\n"
      "  DROP TABLE IF EXISTS tt;\n  DROP VIEW v;\n"
      "  RETURN QUERY SELECT id, name FROM customers;\n  RETURN QUERY EXECUTE 'SELECT 1';\n"
      "  RETURN p_a || 'p_a';\n  RETURN;\n  PERFORM f(p_a);\nEND;",
      &columns);
  // The plain CREATE TABLE and the DROP VIEW are missing on purpose: only temporary tables and
  // DROP TABLE are passed on. Both RETURN QUERY forms get the same column list.
  EXPECT_EQ(run.extra, (std::vector<std::string>{
                           "CREATE TEMP TABLE tt AS SELECT a FROM s;", "DROP TABLE IF EXISTS tt;",
                           "INSERT INTO s.f(id, name) SELECT id, name FROM customers;",
                           "INSERT INTO s.f(id, name) SELECT 1;", "SELECT f(p_a);"}));
  // The literal 'p_a' has the same text as the column and adds no edge, and the bare RETURN adds
  // none either.
  EXPECT_EQ(run.unlabelled_edges(), Json::parse(R"J([
    {"src_fqn": "s.f.p_a", "tgt_fqn": "s.f.__return__", "transform_expr": "p_a || 'p_a'"}
  ])J"));
}

TEST(PgplBody, NestedBlocksShareTheListsAndDeepNestingStops) {
  BodyRunResult run("BEGIN BEGIN x := 1; INSERT INTO t VALUES (x); END; BEGIN END; END;");
  // The assignment in the inner block gives an edge but no statement, and the empty second block
  // gives nothing.
  EXPECT_EQ(run.extra, std::vector<std::string>{"INSERT INTO t VALUES (x);"});
  ASSERT_EQ(run.edges.size(), 1u);
  EXPECT_EQ(run.edges[0]["subprogram"], "s.f");

  // The BEGIN and END words balance, so only the depth is on trial. The body holds just an
  // assignment, which adds no statement in the shallow run above, yet one entry is expected here.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "BEGIN ";
  deep += "x := 1;";
  for (int i = 0; i < 300; ++i) deep += " END;";
  BodyRunResult deep_run(deep);
  EXPECT_EQ(deep_run.extra.size(), 1u);
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles::pgpl
