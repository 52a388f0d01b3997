/*
 * Checks the lineage graphs of small SQL scripts against lists of paths that must and must not
 * exist. Two tables of cases feed one parameterized test, which parses and resolves a case's
 * script once and then asks about each listed fact through path_holds. The absent lists carry much
 * of the weight: a graph that merged the variables of two routines would still hold every present
 * path. A separate test generates a script of 500 procedures and counts nodes and edges directly,
 * since path queries alone would not reveal duplicates.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

// Every name belongs to its routine: variables, parameters and batch variables of one routine
// never carry lineage into another that uses the same name, and a bare word binds by the rule of
// the routine's language. What a routine returns or fetches reaches what is written from it.
namespace ostrel::lineage::resolver {
namespace {

using testing::has_path;

// One script with the facts expected of its graph. The cases are written with designated
// initializers, so the fields must be set in the order declared here. Facts use the ids of the
// resolved graph, not the spelling of the script: in the T-SQL cases an unqualified table s1 is
// written dbo.s1, and the parameter @customer_id of q is written q.customer_id, without the at
// sign.
struct ScopeCase {
  // Becomes the last part of the test's name, so it must be unique within its array and hold only
  // letters, digits and underscores, as GoogleTest demands of generated names.
  const char* name;
  const char* dialect;
  // A whole script, including the separators a client tool would read: GO for T-SQL, a lone slash
  // for Oracle, DELIMITER lines for MySQL. GO and the slash have to stand on lines of their own,
  // so the newlines in the literals matter.
  const char* sql;
  // "a => b": a path along edges from a to b.
  std::vector<std::string> present;
  // Facts of the same form for which no path may exist, through any number of steps. A misspelt
  // endpoint could let such a fact pass without testing anything, so it helps when both endpoints
  // also occur in present facts, as in TsqlVariablesOfOneNameInTwoProcedures, where the absent
  // pairs are the present ones with their targets swapped.
  std::vector<std::string> absent;
};

// Takes a script through parser and resolver in one step. The resolver is a temporary, so no
// resolver object is carried over from one case to the next.
LineageGraph resolve(const std::string& sql, std::string_view dialect) {
  return LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
}

// Splits a fact at its first separator and looks for a path in that direction only. The separator,
// with one space on either side of the arrow, is required in every fact, as nothing here handles a
// fact without it.
bool path_holds(const LineageGraph& graph, const std::string& fact) {
  std::size_t arrow = fact.find(" => ");
  // The 4 is the length of the separator. In "load_a.p_as_of => rpt.a.as_of" the separator is
  // found at 14, so the source is the first 14 characters and the target starts at 18.
  return has_path(graph, fact.substr(0, arrow), fact.substr(arrow + 4));
}

// Cases about which routine a name belongs to. The usual pattern is two routines that use one name
// for different data: with a single shared @total, sales.orders.order_amount would run through it
// into kpi.daily_returns.total_amount, which the absent list forbids. Others fix the limits of
// that rule: a T-SQL batch variable ends at GO, a #stage table is separate for each procedure and
// for the script's own statements, while ##shared must link the procedure that fills it to the one
// that drains it. In T-SQL a bare customer_id is the column, in PL/pgSQL a bare total is the
// variable.
const ScopeCase kCases[] = {
    {.name = "TsqlVariablesOfOneNameInTwoProcedures",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE p1 AS\nBEGIN\n  DECLARE @total money;\n"
            "  SELECT @total = SUM(order_amount) FROM sales.orders;\n"
            "  INSERT INTO kpi.daily_orders(total_amount) VALUES (@total);\nEND\nGO\n"
            "CREATE PROCEDURE p2 AS\nBEGIN\n  DECLARE @total money;\n"
            "  SELECT @total = SUM(return_amount) FROM sales.returns;\n"
            "  INSERT INTO kpi.daily_returns(total_amount) VALUES (@total);\nEND\nGO\n",
     .present = {"sales.orders.order_amount => kpi.daily_orders.total_amount",
                 "sales.returns.return_amount => kpi.daily_returns.total_amount"},
     .absent = {"sales.orders.order_amount => kpi.daily_returns.total_amount",
                "sales.returns.return_amount => kpi.daily_orders.total_amount"}},
    {.name = "PlpgsqlVariablesOfOneNameInTwoFunctions",
     .dialect = "postgres",
     .sql = "CREATE FUNCTION p1() RETURNS void AS $$\nDECLARE total numeric;\nBEGIN\n"
            "  SELECT SUM(order_amount) INTO total FROM sales.orders;\n"
            "  INSERT INTO kpi.daily_orders(total_amount) VALUES (total);\nEND;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE FUNCTION p2() RETURNS void AS $$\nDECLARE total numeric;\nBEGIN\n"
            "  SELECT SUM(return_amount) INTO total FROM sales.returns;\n"
            "  INSERT INTO kpi.daily_returns(total_amount) VALUES (total);\nEND;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"sales.orders.order_amount => kpi.daily_orders.total_amount",
                 "sales.returns.return_amount => kpi.daily_returns.total_amount"},
     .absent = {"sales.orders.order_amount => kpi.daily_returns.total_amount",
                "sales.returns.return_amount => kpi.daily_orders.total_amount"}},
    {.name = "MysqlVariablesOfOneNameInTwoProcedures",
     .dialect = "mysql",
     .sql = "DELIMITER //\nCREATE PROCEDURE p1()\nBEGIN\n  DECLARE total DECIMAL(10,2);\n"
            "  SELECT SUM(order_amount) INTO total FROM orders;\n"
            "  INSERT INTO daily_orders(total_amount) VALUES (total);\nEND //\n"
            "CREATE PROCEDURE p2()\nBEGIN\n  DECLARE total DECIMAL(10,2);\n"
            "  SELECT SUM(return_amount) INTO total FROM returns;\n"
            "  INSERT INTO daily_returns(total_amount) VALUES (total);\nEND //\nDELIMITER ;\n",
     .present = {"orders.order_amount => daily_orders.total_amount",
                 "returns.return_amount => daily_returns.total_amount"},
     .absent = {"orders.order_amount => daily_returns.total_amount",
                "returns.return_amount => daily_orders.total_amount"}},
    {.name = "OracleVariablesOfOneNameInTwoProcedures",
     .dialect = "oracle",
     .sql = "CREATE OR REPLACE PROCEDURE p1 IS\n  total NUMBER;\nBEGIN\n"
            "  SELECT SUM(order_amount) INTO total FROM sales.orders;\n"
            "  INSERT INTO kpi.daily_orders(total_amount) VALUES (total);\nEND;\n/\n"
            "CREATE OR REPLACE PROCEDURE p2 IS\n  total NUMBER;\nBEGIN\n"
            "  SELECT SUM(return_amount) INTO total FROM sales.returns;\n"
            "  INSERT INTO kpi.daily_returns(total_amount) VALUES (total);\nEND;\n/\n",
     .present = {"sales.orders.order_amount => kpi.daily_orders.total_amount",
                 "sales.returns.return_amount => kpi.daily_returns.total_amount"},
     .absent = {"sales.orders.order_amount => kpi.daily_returns.total_amount",
                "sales.returns.return_amount => kpi.daily_orders.total_amount"}},
    {.name = "OracleParametersOfOneNameInTwoProcedures",
     .dialect = "oracle",
     .sql = "CREATE OR REPLACE PROCEDURE load_a(p_as_of IN DATE) IS\nBEGIN\n"
            "  INSERT INTO rpt.a (as_of) VALUES (p_as_of);\nEND;\n/\n"
            "CREATE OR REPLACE PROCEDURE load_b(p_as_of IN DATE) IS\nBEGIN\n"
            "  INSERT INTO rpt.b (as_of) VALUES (p_as_of);\nEND;\n/\n",
     .present = {"load_a.p_as_of => rpt.a.as_of", "load_b.p_as_of => rpt.b.as_of"},
     .absent = {"load_a.p_as_of => rpt.b.as_of", "load_b.p_as_of => rpt.a.as_of"}},
    {.name = "TsqlBatchVariablesBelongToTheirBatch",
     .dialect = "tsql",
     .sql = "DECLARE @x INT;\nSELECT @x = MAX(v) FROM s1;\nINSERT INTO o1(v) VALUES (@x);\nGO\n"
            "DECLARE @x INT;\nSELECT @x = MAX(w) FROM s2;\nINSERT INTO o2(v) VALUES (@x);\nGO\n",
     .present = {"dbo.s1.v => dbo.o1.v", "dbo.s2.w => dbo.o2.v"},
     .absent = {"dbo.s1.v => dbo.o2.v", "dbo.s2.w => dbo.o1.v"}},
    {.name = "TsqlBareWordIsAColumnBesideAnAtParameter",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE p @customer_id INT AS\n"
            "INSERT INTO a(customer_id) SELECT customer_id FROM crm.customer\nGO\n"
            "CREATE PROCEDURE q @customer_id INT AS\n"
            "INSERT INTO b(customer_id) VALUES (@customer_id)\nGO\n",
     .present = {"crm.customer.customer_id => dbo.a.customer_id",
                 "q.customer_id => dbo.b.customer_id"},
     .absent = {"p.customer_id => dbo.a.customer_id", "p.customer_id => dbo.b.customer_id"}},
    {.name = "TsqlTempTablesOfOneNameInTwoProcedures",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.load_a AS\nBEGIN\n  SELECT id INTO #stage FROM dbo.a;\n"
            "  INSERT INTO dbo.c (id) SELECT id FROM #stage;\nEND\nGO\n"
            "CREATE PROCEDURE dbo.load_b AS\nBEGIN\n  CREATE TABLE #stage (id INT);\n"
            "  INSERT INTO #stage (id) SELECT id FROM dbo.b;\n"
            "  INSERT INTO dbo.d (id) SELECT id FROM #stage;\nEND\nGO\n"
            "SELECT id INTO #stage FROM dbo.e;\nINSERT INTO dbo.f (id) SELECT id FROM #stage;\n",
     .present = {"dbo.a.id => dbo.c.id", "dbo.b.id => dbo.d.id", "dbo.e.id => dbo.f.id"},
     .absent = {"dbo.a.id => dbo.d.id", "dbo.b.id => dbo.c.id", "dbo.a.id => dbo.f.id",
                "dbo.e.id => dbo.c.id"}},
    {.name = "TsqlGlobalTempTableIsShared",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE fill AS\nBEGIN\n  INSERT INTO ##shared (id) SELECT id FROM dbo.a;\n"
            "END\nGO\nCREATE PROCEDURE drain AS\nBEGIN\n"
            "  INSERT INTO dbo.c (id) SELECT id FROM ##shared;\nEND\nGO\n",
     .present = {"dbo.a.id => dbo.c.id"},
     .absent = {"dbo.c.id => dbo.a.id"}},
    // A bare name is the variable, also where the table has a column of its name.
    {.name = "PlpgsqlBareNameIsTheVariable",
     .dialect = "postgres",
     .sql = "CREATE TABLE src (total numeric, id int);\n"
            "CREATE FUNCTION f() RETURNS void AS $$\nDECLARE total numeric := 0;\nBEGIN\n"
            "  INSERT INTO out_t (amount) SELECT total FROM src;\nEND;\n$$ LANGUAGE plpgsql;\n",
     .present = {"f.total => out_t.amount"},
     .absent = {"src.total => out_t.amount"}},
};

// Results of table functions, scalar queries of RETURN and cursor fetches reach the columns
// written from them.
const ScopeCase kResultCases[] = {
    {.name = "PlpgsqlReturnOfAScalarQuery",
     .dialect = "postgres",
     .sql = "CREATE FUNCTION ar_total(p_customer int) RETURNS numeric AS $$\nBEGIN\n"
            "  RETURN (SELECT SUM(i.amount) FROM ar.invoices i WHERE i.customer_id = p_customer);\n"
            "END;\n$$ LANGUAGE plpgsql;\n"
            "INSERT INTO rpt.totals (total) SELECT ar_total(c.id) FROM crm.customers c;\n",
     .present = {"ar.invoices.amount => rpt.totals.total", "crm.customers.id => rpt.totals.total"},
     .absent = {"ar_total.amount => rpt.totals.total"}},
    {.name = "PlpgsqlReturnsTableColumnsEachTheirOwn",
     .dialect = "postgres",
     .sql =
         "CREATE FUNCTION recent(p_days int) RETURNS TABLE (order_id int, order_total numeric) "
         "AS $$\nBEGIN\n  RETURN QUERY SELECT o.id, o.amount FROM sales.orders o "
         "WHERE o.day > p_days;\nEND;\n$$ LANGUAGE plpgsql;\n"
         "INSERT INTO rpt.recent (id, total) SELECT r.order_id, r.order_total FROM recent(7) r;\n",
     .present = {"sales.orders.id => rpt.recent.id", "sales.orders.amount => rpt.recent.total"},
     .absent = {"sales.orders.id => rpt.recent.total", "sales.orders.amount => rpt.recent.id"}},
    {.name = "TsqlInlineTableFunctionColumnsEachTheirOwn",
     .dialect = "tsql",
     .sql = "CREATE FUNCTION dbo.recent (@days INT) RETURNS TABLE AS RETURN\n"
            "  SELECT o.id AS order_id, o.amount AS order_total FROM sales.orders o;\nGO\n"
            "INSERT INTO rpt.recent (id, total, tag) SELECT r.order_id, r.order_total, 'x' "
            "FROM dbo.recent(7) r;\n",
     .present = {"sales.orders.id => rpt.recent.id", "sales.orders.amount => rpt.recent.total"},
     .absent = {"sales.orders.id => rpt.recent.total", "__constants__.7 => rpt.recent.id"}},
    {.name = "TsqlMultiStatementTableFunctionColumnsEachTheirOwn",
     .dialect = "tsql",
     .sql = "CREATE FUNCTION dbo.recent (@days INT)\n"
            "RETURNS @r TABLE (order_id INT, order_total MONEY) AS\nBEGIN\n"
            "  INSERT INTO @r (order_id, order_total) SELECT o.id, o.amount FROM sales.orders o;\n"
            "  RETURN;\nEND\nGO\n"
            "INSERT INTO rpt.recent (id, total) SELECT r.order_id, r.order_total "
            "FROM dbo.recent(7) r;\n",
     .present = {"sales.orders.id => rpt.recent.id", "sales.orders.amount => rpt.recent.total"},
     .absent = {"sales.orders.id => rpt.recent.total", "__constants__.7 => rpt.recent.id"}},
    {.name = "PlpgsqlRowtypeRecordFields",
     .dialect = "postgres",
     .sql = "CREATE FUNCTION f() RETURNS void AS $$\nDECLARE r payments%ROWTYPE;\nBEGIN\n"
            "  SELECT * INTO r FROM payments WHERE id = 1;\n"
            "  INSERT INTO ledger (amount, payer) VALUES (r.amount, r.payer);\nEND;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"payments.amount => ledger.amount", "payments.payer => ledger.payer"},
     .absent = {"payments.amount => ledger.payer"}},
    {.name = "PlpgsqlOpenForFetchInto",
     .dialect = "postgres",
     .sql = "CREATE FUNCTION g() RETURNS void AS $$\nDECLARE cur refcursor; v numeric; w text;\n"
            "BEGIN\n  OPEN cur FOR SELECT amount, payer FROM payments;\n  FETCH cur INTO v, w;\n"
            "  INSERT INTO ledger (amount, payer) VALUES (v, w);\n  CLOSE cur;\nEND;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"payments.amount => ledger.amount", "payments.payer => ledger.payer"},
     .absent = {"payments.amount => ledger.payer"}},
    {.name = "TsqlCursorFetchIntoVariables",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE p AS\nBEGIN\n  DECLARE @a INT, @b VARCHAR(10);\n"
            "  DECLARE c CURSOR FOR SELECT id, name FROM dbo.src;\n  OPEN c;\n"
            "  FETCH NEXT FROM c INTO @a, @b;\n  WHILE @@FETCH_STATUS = 0\n  BEGIN\n"
            "    INSERT INTO dbo.dst (id, name) VALUES (@a, @b);\n"
            "    FETCH NEXT FROM c INTO @a, @b;\n  END\n  CLOSE c;\nEND\nGO\n",
     .present = {"dbo.src.id => dbo.dst.id", "dbo.src.name => dbo.dst.name"},
     .absent = {"dbo.src.id => dbo.dst.name"}},
    {.name = "MysqlCursorFetchIntoVariables",
     .dialect = "mysql",
     .sql = "DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n  DECLARE done INT DEFAULT 0;\n"
            "  DECLARE a INT;\n  DECLARE b VARCHAR(10);\n"
            "  DECLARE c CURSOR FOR SELECT id, name FROM src;\n"
            "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;\n  OPEN c;\n"
            "  read_loop: LOOP\n    FETCH c INTO a, b;\n    IF done THEN LEAVE read_loop; END IF;\n"
            "    INSERT INTO dst (id, name) VALUES (a, b);\n  END LOOP;\n  CLOSE c;\nEND //\n"
            "DELIMITER ;\n",
     .present = {"src.id => dst.id", "src.name => dst.name"},
     .absent = {"src.id => dst.name"}},
};

// Holds no state of its own; it exists so that both case arrays can be bound to the same test
// body.
class RoutineScopes : public ::testing::TestWithParam<ScopeCase> {};

// The graph is resolved once and then read for all facts of the case. EXPECT rather than ASSERT
// lets a failing case report every wrong fact in one run, and the streamed text tells which one it
// was, since the macro itself prints only the call.
TEST_P(RoutineScopes, PairsOfTheRoutineOnly) {
  const ScopeCase& each = GetParam();
  LineageGraph graph = resolve(each.sql, each.dialect);
  for (const std::string& fact : each.present) EXPECT_TRUE(path_holds(graph, fact)) << fact;
  for (const std::string& fact : each.absent) EXPECT_FALSE(path_holds(graph, fact)) << fact;
}

// The lambda names each test after its case; without it GoogleTest would number them, and
// inserting a case would shift the names of those after it. A test can then be filtered as
// Cases/RoutineScopes.PairsOfTheRoutineOnly/ followed by the case name.
INSTANTIATE_TEST_SUITE_P(Cases, RoutineScopes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
// The prefix has to differ from the one above because both instantiate the same suite. These cases
// check that values keep their positions: after FETCH cur INTO v, w the amount goes through v and
// the payer through w, so payments.amount must not reach ledger.payer. For table functions the
// argument must stay out as well: the 7 in dbo.recent(7) may not reach rpt.recent.id.
INSTANTIATE_TEST_SUITE_P(Results, RoutineScopes, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Five hundred procedures declaring the same name: a node of its own for each, each read by its
// own procedure only.
TEST(RoutineScopesAtScale, EachProcedureHasItsOwnNodeOfTheName) {
  // Large enough that any link between routines shows up as a big difference in the counts below,
  // not as an off-by-one.
  constexpr int kRoutines = 500;
  std::string sql;
  for (int i = 0; i < kRoutines; ++i) {
    std::string n = std::to_string(i);
    // Only the procedure and table names get the number; the variable is @total throughout.
    // Procedure 7 therefore reads s7, sets its own @total and writes t7, and the newlines around
    // GO keep every procedure in its own batch.
    sql += "CREATE PROCEDURE p" + n +
           " AS\nBEGIN\n  DECLARE @total money;\n  SELECT @total = " + "SUM(amount) FROM s" + n +
           ";\n  INSERT INTO t" + n + "(total) VALUES (@total);\nEND\nGO\n";
  }
  LineageGraph graph = resolve(sql, "tsql");
  int named = 0;
  // Node names keep the at sign although ids drop it, so this exact comparison cannot count a
  // column named total. One node shared by all procedures would give 1 instead of 500.
  for (const LineageNode& node : graph.nodes) named += node.name == "@total" ? 1 : 0;
  EXPECT_EQ(named, kRoutines);
  std::size_t variable_edges = 0;
  for (const LineageEdge& edge : graph.edges) {
    // Counts the edges that leave a variable, such as the one from p7.total. Edges out of the
    // source tables do not match, as their ids start with dbo. Each variable is read by one
    // INSERT, so 500 edges are expected; if every INSERT read every procedure's variable there
    // would be 500 times 500, or 250000.
    variable_edges += edge.source_id.starts_with('p') && edge.source_id.ends_with(".total") ? 1 : 0;
  }
  // The cast keeps both sides unsigned, avoiding a comparison of signed with unsigned.
  EXPECT_EQ(variable_edges, static_cast<std::size_t>(kRoutines));
  // The counts do not say which variable feeds which table, so one procedure is followed from end
  // to end and checked against its neighbour.
  EXPECT_TRUE(has_path(graph, "dbo.s7.amount", "dbo.t7.total"));
  EXPECT_FALSE(has_path(graph, "dbo.s7.amount", "dbo.t8.total"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
