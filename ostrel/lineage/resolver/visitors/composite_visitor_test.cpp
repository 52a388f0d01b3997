/*
 * Runs whole SQL scripts through StatementRun and compares the resulting graph with the edges
 * written as text, such as `t.a -> c.x DIRECT`. The parameterized suite covers edges of queries,
 * variables and prepared statements; the single tests look at the SQL mode, diagnostics, the
 * tracing and nesting of prepared text, and dispatch warnings. The last tests check how
 * sub-visitors share or separate their wiring. Successive calls of run on one object keep adding
 * to the same state.
 */
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;

// An edge reads `source -> target KIND`, followed by the expression in brackets for a TRANSFORM.
// The default for the last field lets most cases leave it out.
struct LineageCase {
  const char* sql;
  std::vector<std::string> expected;  // edges that must be there
  std::vector<std::string> absent{};  // edges that must not
};

class ScriptLineage : public ::testing::TestWithParam<LineageCase> {};

// The edges are matched one by one, so additional edges do not fail a case; one that must not
// appear has to be listed in absent. Every case must also run without a warning.
TEST_P(ScriptLineage, DrawsTheEdges) {
  StatementRun run;
  run.run(GetParam().sql);
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  for (const std::string& edge : GetParam().expected) EXPECT_THAT(run.edges(), Contains(edge));
  for (const std::string& edge : GetParam().absent) EXPECT_THAT(run.edges(), Not(Contains(edge)));
}

// Some cases hinge on order or on text. `SET @a = 1, @b = @a` resolves left to right, so b is fed
// by a. After `SET @@GLOBAL.x = 1`, a plain @x lands on the GLOBAL.x node already there. In the
// last case only the bare `?` of q is a placeholder and takes @a; the quoted one stays the
// constant '?', the one in the comment counts for nothing, and @b is left over without a warning.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptLineage,
    ::testing::Values(
        LineageCase{"SET @s = 'SELECT a FROM t'; PREPARE p FROM @s; EXECUTE p",
                    {"t.a -> __result__.a DIRECT"}},
        LineageCase{"WITH c AS (SELECT x FROM t) SELECT x FROM c",
                    {"t.x -> c.x DIRECT", "c.x -> __result__.x DIRECT"}},
        LineageCase{
            "SELECT s.x FROM (SELECT a AS x FROM t) s; SELECT s.x FROM (SELECT a AS x FROM t) s",
            {"t.a -> s.x DIRECT", "s.x -> __result__.x DIRECT"}},
        LineageCase{"SET @a = @b + 1", {"__variables__.b -> __variables__.a TRANSFORM [@b + 1]"}},
        LineageCase{"SET @a = 1, @b = @a",
                    {"__constants__.1 -> __variables__.a DIRECT",
                     "__variables__.a -> __variables__.b DIRECT"}},
        LineageCase{"SET @@GLOBAL.x = 1; SET @x = 2",
                    {"__constants__.1 -> __variables__.GLOBAL.x DIRECT",
                     "__constants__.2 -> __variables__.GLOBAL.x DIRECT"}},
        LineageCase{"SET @a = (SELECT max(x) FROM t) + @b",
                    {"__set_subq_000001__._col1 -> __variables__.a DIRECT"},
                    {"__variables__.b -> __variables__.a TRANSFORM [(SELECT MAX(x) FROM t) + @b]"}},
        // The same CTE name in two statements keeps each statement's own columns.
        LineageCase{"WITH base AS (SELECT a FROM t) SELECT a FROM base;"
                    "WITH base AS (SELECT b FROM u) SELECT b FROM base",
                    {"base.a -> __result__.a DIRECT", "u.b -> base.b DIRECT",
                     "base.b -> __result__.b DIRECT"}},
        // The column list names the body's outputs as they are made.
        LineageCase{"WITH c (y) AS (SELECT x FROM t) SELECT y FROM c",
                    {"t.x -> c.y DIRECT", "c.y -> __result__.y DIRECT"}},
        LineageCase{"PREPARE p FROM 'INSERT INTO t (x) SELECT ? FROM u WHERE n = ''?'''; "
                    "PREPARE q FROM 'SELECT ? AS v, ''?'' AS w /* ? */'; EXECUTE q USING @a, @b",
                    {"__variables__.a -> __result__.v DIRECT",
                     "__constants__.'?' -> __result__.w DIRECT"}}));

// The value is split at commas, trimmed and put in upper case: 'ansi_quotes, STRICT_TRANS_TABLES'
// gives two modes. Each SET replaces the former set, so '' after 'ANSI' leaves none, and the
// @@GLOBAL form changes the current mode too.
TEST(SetStatement, SqlModeTakesQuotedListsAndBareWords) {
  struct Case {
    const char* sql;
    std::set<std::string> modes;
  };
  for (const Case& c : {Case{"SET sql_mode = 'ansi_quotes, STRICT_TRANS_TABLES'",
                             {"ANSI_QUOTES", "STRICT_TRANS_TABLES"}},
                        Case{"SET sql_mode = 'ANSI'; SET sql_mode = ''", {}},
                        Case{"SET sql_mode = ANSI_QUOTES", {"ANSI_QUOTES"}},
                        Case{"SET @@GLOBAL.sql_mode = 'ANSI'", {"ANSI"}}}) {
    // A fresh run for each case keeps the mode of one script from leaking into the next.
    StatementRun run;
    run.run(c.sql);
    EXPECT_EQ(run.context.current_sql_mode, c.modes) << c.sql;
  }
}

TEST(SetStatement, NamesAndTransactionsMakeNothing) {
  StatementRun run;
  run.run("SET NAMES utf8mb4; SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
  EXPECT_THAT(run.lineage.nodes, IsEmpty());
  EXPECT_THAT(run.lineage.warnings, IsEmpty());
}

// ElementsAre demands the exact list in order. The script makes five assignments but four edges,
// because the second MESSAGE_TEXT to @msg repeats an edge that is already there.
TEST(GetDiagnostics, TargetsAreFedByTheItemLiteral) {
  StatementRun run;
  run.run(
      "SET @rows = 0; GET DIAGNOSTICS @rows = ROW_COUNT;"
      "GET DIAGNOSTICS CONDITION 1 @msg = MESSAGE_TEXT, @st = RETURNED_SQLSTATE;"
      "GET DIAGNOSTICS @msg = MESSAGE_TEXT");
  EXPECT_THAT(run.edges(),
              ElementsAre("__constants__.0 -> __variables__.rows DIRECT",
                          "__constants__.ROW_COUNT -> __variables__.rows DIRECT",
                          "__constants__.MESSAGE_TEXT -> __variables__.msg DIRECT",
                          "__constants__.RETURNED_SQLSTATE -> __variables__.st DIRECT"));
  // The literal_type sets a diagnostic item such as ROW_COUNT apart from a constant written in the
  // script.
  EXPECT_EQ(
      run.graph.get_node_by_fqn("__constants__.ROW_COUNT")->metadata.value("literal_type", ""),
      "diagnostic");
}

// The target V_ROWS matches neither the case nor the fqn of the node, so the edge can only arise
// from a lookup by name that ignores case.
TEST(GetDiagnostics, AVariableOutOfScopeIsFoundByName) {
  StatementRun run;
  // Made by a routine body under another name than the target's own fqn.
  run.graph.add_node({.type = NodeType::VARIABLE,
                      .name = "v_rows",
                      .fqn = "load_orders.v_rows",
                      .parent_id = "load_orders"});
  run.run("GET DIAGNOSTICS V_ROWS = ROW_COUNT");
  EXPECT_THAT(run.edges(), ElementsAre("__constants__.ROW_COUNT -> load_orders.v_rows DIRECT"));
}

// For p, @t is replaced by its text, giving `SELECT * FROM t1`. For q, @u is built from itself and
// the trace yields its first text, `SELECT 1`. REPLACE is not traced, so r is never stored.
TEST(PreparedStatements, TraceConcatenationsInTextOrder) {
  StatementRun run;
  run.run(
      "SET @t = 't1'; SET @s = CONCAT('SELECT * FROM ', @t); PREPARE p FROM @s;"
      "SET @u = 'SELECT 1'; SET @u = CONCAT(@u, ' FROM dual'); PREPARE q FROM @u;"
      "SET @v = REPLACE(@t, 'a', 'b'); PREPARE r FROM @v");
  // Fatal on failure, because the lines below dereference the map.
  ASSERT_TRUE(run.visitor().prepared_stmts);
  EXPECT_EQ(run.visitor().prepared_stmts->at("p"), "SELECT * FROM t1");
  EXPECT_EQ(run.visitor().prepared_stmts->at("q"), "SELECT 1");
  EXPECT_FALSE(run.visitor().prepared_stmts->contains("r"));
}

// Tracing @a leads to @b and back to @a, so no text is found and p is not stored. The statement e
// executes itself; the inner EXECUTE ends quietly, without a warning, and the SELECT after it
// still resolves.
TEST(PreparedStatements, CyclesAndSelfExecutionStop) {
  StatementRun run;
  run.run(
      "SET @a = CONCAT(@b, 'x'); SET @b = CONCAT(@a, 'y'); PREPARE p FROM @a;"
      "SET @s = 'EXECUTE e'; PREPARE e FROM @s; EXECUTE e; SELECT 1 AS done");
  EXPECT_FALSE(run.visitor().prepared_stmts->contains("p"));
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(run.edges(), Contains("__constants__.1 -> __result__.done DIRECT"));
}

// P is stored and p finds it, for DEALLOCATE as for EXECUTE. Executing a forgotten name draws no
// edge, and preparing it again makes it usable once more.
TEST(PreparedStatements, DeallocateForgetsAndNamesIgnoreCase) {
  StatementRun run;
  run.run("PREPARE P FROM 'SELECT a FROM t'; DEALLOCATE PREPARE p; EXECUTE p");
  EXPECT_THAT(run.edges(), IsEmpty());
  run.run("PREPARE P FROM 'SELECT a FROM t'; EXECUTE p");
  EXPECT_THAT(run.edges(), ElementsAre("t.a -> __result__.a DIRECT"));
}

// Each prepared statement executes the one before it.
std::string execute_chain(int length) {
  // For a length of 3, p0 holds the SELECT, p1 holds `EXECUTE p0` and p2 holds `EXECUTE p1`; the
  // script then runs p2 and ends with the SELECT on u. The length must be at least 1, or the final
  // EXECUTE would name p-1.
  std::string sql = "PREPARE p0 FROM 'SELECT a FROM t';";
  for (int i = 1; i < length; ++i) {
    sql += "PREPARE p" + std::to_string(i) + " FROM 'EXECUTE p" + std::to_string(i - 1) + "';";
  }
  return sql + "EXECUTE p" + std::to_string(length - 1) + "; SELECT b FROM u";
}

// A chain of 100 stays within the limit and reaches the SELECT in p0. One of 10,000 goes past it
// and must end in a single RESOLVE_ERROR, not in one for each level.
TEST(PreparedStatements, ChainsResolveUpToTheNestingLimit) {
  StatementRun shallow;
  shallow.run(execute_chain(100));
  EXPECT_THAT(shallow.warning_codes(), IsEmpty());
  EXPECT_THAT(shallow.edges(), Contains("t.a -> __result__.a DIRECT"));

  StatementRun deep;
  deep.run(execute_chain(10'000));
  EXPECT_THAT(deep.warning_codes(), ElementsAre("RESOLVE_ERROR"));
  // The depth and the set of running names must be unwound on the error path as well; leftovers
  // would count against the statements that follow.
  EXPECT_EQ(deep.context.statement_depth, 0);
  EXPECT_TRUE(deep.context.executing_prepared.empty());
  // The statement after the failing one still resolves.
  EXPECT_THAT(deep.edges(), Contains("u.b -> __result__.b DIRECT"));
}

// The first half covers the bare Column caught in CompositeVisitor::visit. The second shows that
// EXIT only warns: the SELECT behind it is resolved all the same.
TEST(Dispatch, WarningsOfUnknownAndClosingStatements) {
  StatementRun run;
  run.run("foo");
  ASSERT_EQ(run.lineage.warnings.size(), 1u);
  EXPECT_EQ(run.lineage.warnings[0].code, "UNSUPPORTED_SYNTAX");
  EXPECT_EQ(run.lineage.warnings[0].message, "Unrecognized statement: foo");
  EXPECT_THAT(run.lineage.nodes, IsEmpty());

  StatementRun exit_run;
  exit_run.run("EXIT; SELECT a FROM t");
  ASSERT_EQ(exit_run.lineage.warnings.size(), 1u);
  EXPECT_EQ(exit_run.lineage.warnings[0].code, "LINEAGE");
  EXPECT_EQ(exit_run.lineage.warnings[0].message,
            "EXIT encountered — subsequent statements are unreachable at runtime.");
  EXPECT_THAT(exit_run.edges(), Contains("t.a -> __result__.a DIRECT"));
}

// TRUNCATE and GRANT name the table t, yet neither may create a node for it.
TEST(Dispatch, SessionAndAdministrativeStatementsLeaveNoTrace) {
  StatementRun run;
  run.run(
      "USE db1; BEGIN; COMMIT; ROLLBACK; SHOW TABLES; GRANT SELECT ON t TO u; "
      "TRUNCATE TABLE t; FLUSH PRIVILEGES");
  EXPECT_THAT(run.lineage.nodes, IsEmpty());
  EXPECT_THAT(run.lineage.warnings, IsEmpty());
}

// The value comes from the statement_meta that the composite sets before it hands the SELECT on.
TEST(Dispatch, SelectEdgesCarryTheStatementType) {
  StatementRun run;
  run.run("SELECT a FROM t");
  ASSERT_FALSE(run.lineage.edges.empty());
  EXPECT_EQ(run.lineage.edges.front().metadata.value("statement_type", ""), "SELECT");
}

// A visitor from make_select_visitor uses the resolver and bridge of its maker, compared here by
// address, and starts with an empty table index of its own but no prepared statements. The DML one
// gets no index. The select visitor owned by the composite is different: it has a separate
// resolver.
TEST(SubVisitors, BorrowTheMakersWiring) {
  StatementRun run;
  auto select = run.visitor().make_select_visitor();
  EXPECT_EQ(&select->resolver(), &run.visitor().resolver());
  EXPECT_EQ(&select->bridge(), &run.visitor().bridge());
  EXPECT_TRUE(select->table_index && select->table_index->empty());
  EXPECT_FALSE(select->prepared_stmts);
  EXPECT_FALSE(run.visitor().make_dml_visitor()->table_index);
  EXPECT_NE(&run.visitor().select_visitor().resolver(), &run.visitor().resolver());
  EXPECT_EQ(run.visitor().procedure_visitor().plsql_body_visitor(),
            &run.visitor().plsql_body_visitor());
}

// The composite can visit the call because its constructor sets anonymous_block_visitor. A visitor
// from make_ddl_visitor has none and throws. The call points into the parsed tree, so `parsed`
// must stay alive to the end.
TEST(SubVisitors, AnonymousWithoutProcedureVisitorIsAnError) {
  StatementRun run;
  sqlkit::ParseResult parsed = sqlkit::parse("SELECT my_func(1)");
  const sqlkit::Expr* call = parsed.statements.front()->expressions().front();
  ASSERT_TRUE(call->is(sqlkit::exp::Anonymous));
  EXPECT_NO_THROW(run.visitor().visit(call, run.root()));
  EXPECT_THROW(run.visitor().make_ddl_visitor()->visit(call, run.root()), std::exception);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
