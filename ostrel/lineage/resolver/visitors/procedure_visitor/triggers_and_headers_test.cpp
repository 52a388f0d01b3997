/*
 * Parses SQL scripts with the default registry, resolves them with LineageResolver and compares
 * the graph with expectations written as strings. Three tables of rows feed one parameterized test
 * body, each row giving a dialect, a script and its facts. The body first rejects read-failure
 * warnings of either stage, then renders the edges as text once and looks facts up there, or walks
 * the graph when a fact is a path. Last it scans the node fqns for forbidden fragments. Each run
 * has its own tree, resolver and graph, and a failed check does not stop the later ones.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

// Triggers, routine headers and the statements inside bodies as teams write them, through the
// adapter and the whole resolver: each row is a script, the lineage it must give end to end and
// what it must not give.
namespace ostrel::lineage::resolver {
namespace {

// Rows fill this with designated initializers, which must follow the declaration order, so moving
// a field here breaks the tables. A row that leaves no_node_like out gets an empty list, and that
// check then does nothing. The char pointers refer to string literals, so they stay valid in the
// copies gtest makes of the rows.
struct BodyCase {
  // Ends up in the gtest name through name_of, so it may hold only letters, digits and
  // underscores. Together with the dialect it must be unique within its table, because gtest
  // refuses duplicate parameter names.
  const char* name;
  // Goes to the parser registry unchanged and is also the prefix of the test name, so it has to
  // suit both uses.
  const char* dialect;
  // The compiler joins the adjacent literals into one script, so the "\n" closing each piece is
  // part of the test. Without it a "--" comment would run on over the next statement, and GO, "/"
  // or DELIMITER would no longer stand on a line of their own.
  const char* sql;
  // "a -> b TYPE" is an edge, "a => b" a path along edges.
  std::vector<std::string> present;
  // Uses the same two notations as present. Many rows cross two columns or two statements here,
  // such as "s1.id => e2.id" beside a present "s2.id => e2.id", which catches a resolver that
  // links every source to every target. A misspelled fact is never found and so passes without
  // testing a thing; take the spelling from names that present proves to exist.
  std::vector<std::string> absent;
  // No node's fqn contains any of these.
  std::vector<std::string> no_node_like = {};
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BodyCase.
// Without it a failing row would be printed as a dump of its bytes.
void PrintTo(const BodyCase& row, std::ostream* out) { *out << row.name; }

// Gives one line per edge, in the order of the graph. An edge of type DIRECT from orders.amount to
// trg_hist.__old_amount becomes "orders.amount -> trg_hist.__old_amount DIRECT", which is exactly
// how a row writes it.
std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    // The spaces, the arrow and the trailing type are the format of the rows' "->" facts. Changing
    // them here alone would fail the present ones and, worse, let the absent ones pass because no
    // line could match them.
    lines.push_back(edge.source_id + " -> " + edge.target_id + " " +
                    std::string(to_string(edge.type)));
  }
  return lines;
}

// Chooses the check by the arrow in the fact. A path may run through variables, parameters and
// other nodes in between, while an edge must be there as one whole line. The lines must come from
// the same graph, since only the path form looks at the graph itself.
bool holds(const LineageGraph& graph, const std::vector<std::string>& lines,
           const std::string& fact) {
  // The spaces around the arrow belong to the search, and 4 is the length of " => ". For "s1.id =>
  // e1.id" the arrow is found at 5, so the source is characters 0 to 4, "s1.id", and the target
  // starts at 9, "e1.id".
  if (std::size_t arrow = fact.find(" => "); arrow != std::string::npos) {
    return testing::has_path(graph, fact.substr(0, arrow), fact.substr(arrow + 4));
  }
  // The whole line is compared, type included, so "orders -> t1" without TRIGGER would never be
  // found, and an edge of another type between the same nodes does not count.
  return std::find(lines.begin(), lines.end(), fact) != lines.end();
}

// Each script is valid in its dialect: none of these may be reported.
bool is_read_failure(const std::string& code) {
  // Warnings with other codes are let through, so a row that passes may still have raised some.
  // STMT_SKIPPED is in the set because a dropped statement could otherwise go unnoticed when no
  // fact of the row depends on it. The set is built once, on the first call.
  static const std::set<std::string> kCodes = {"PARSE_ERROR", "BATCH_PARSE_ERROR", "PARSE_FAILED",
                                               "STMT_SKIPPED"};
  return kCodes.contains(code);
}

// Needs no members, as the test body keeps its state in locals. It exists to carry the parameter
// type and to give the three instantiations below one test to share.
class TriggersAndHeaders : public ::testing::TestWithParam<BodyCase> {};

TEST_P(TriggersAndHeaders, GiveTheirLineage) {
  const BodyCase& row = GetParam();
  // Kept in a named variable because its warnings are read after the resolver has run.
  parser::NormalizedAST ast = parser::get_default_registry()->parse(row.sql, row.dialect);
  LineageGraph graph = LineageResolver().resolve(ast);
  // The parser and the resolver each keep their own list, and a failure in either one counts.
  // Pointers let one loop visit both without copying, since a braced list cannot hold references.
  for (const std::vector<ParseWarning>* warnings : {&ast.warnings, &graph.warnings}) {
    for (const ParseWarning& warning : *warnings) {
      // EXPECT rather than ASSERT lets the row go on to its facts, so one run shows both the
      // warning and the lineage that is missing.
      EXPECT_FALSE(is_read_failure(warning.code)) << warning.code << ": " << warning.message;
    }
  }
  // Rendered once for the row, then reused by the lookups and by the failure message.
  std::vector<std::string> lines = edge_lines(graph);
  for (const std::string& fact : row.present) {
    // Prints all edges, because a missing path can only be traced by seeing where the chain
    // breaks.
    EXPECT_TRUE(holds(graph, lines, fact)) << fact << "\nedges:\n"
                                           << ::testing::PrintToString(lines);
  }
  // With "=>" this rules out a path of any length, not just a direct edge, so an unwanted link
  // anywhere between the two nodes fails the row.
  for (const std::string& fact : row.absent) {
    EXPECT_FALSE(holds(graph, lines, fact)) << fact;
  }
  // A case-sensitive substring search over the full name. "emp_rec." matches "emp_rec.salary" but
  // not a node called just "emp_rec", so the closing dot forbids columns under a name and not the
  // name itself. A script whose own tables contain a forbidden fragment would fail on legitimate
  // nodes, so pick table names with that in mind.
  for (const std::string& part : row.no_node_like) {
    for (const LineageNode& node : graph.nodes) {
      EXPECT_EQ(node.fqn.find(part), std::string::npos) << node.fqn;
    }
  }
}

// Yields names like "mysql_TriggerName", so a gtest filter can pick one dialect. The same row name
// may be used again for another dialect in the same table.
std::string name_of(const ::testing::TestParamInfo<BodyCase>& info) {
  // The first operand is made a std::string because a char pointer and a literal cannot be added.
  return std::string(info.param.dialect) + "_" + info.param.name;
}

// References to inserted, deleted, NEW and OLD must end at the trigger's own table. In the T-SQL
// and MySQL rows the CREATE carries the body; in the postgres rows a function holds it and the
// trigger only names it, so audit_fn, bound twice, must read NEW.id from both orders and items. In
// the emp_audit row the star is matched by position: 'D', now() and user fill operation, stamp and
// userid, and OLD.* then supplies empname and salary. The CREATE TABLE statements in that script
// give the column lists this relies on.
const BodyCase kTriggers[] = {
    {.name = "TriggerBodyReadsInsertedAndDeleted",
     .dialect = "tsql",
     .sql = "CREATE TRIGGER dbo.trg_orders ON dbo.orders AFTER INSERT, UPDATE, DELETE AS\n"
            "BEGIN\n"
            "  SET NOCOUNT ON;\n"
            "  INSERT INTO dbo.orders_audit (order_id, amount)\n"
            "  SELECT i.order_id, i.amount FROM inserted i;\n"
            "  INSERT INTO dbo.orders_gone (order_id) SELECT d.order_id FROM deleted d;\n"
            "END\n",
     .present = {"dbo.orders.order_id => dbo.orders_audit.order_id",
                 "dbo.orders.amount => dbo.orders_audit.amount",
                 "dbo.orders.order_id => dbo.orders_gone.order_id",
                 "dbo.orders -> trg_orders TRIGGER"},
     .absent = {"dbo.orders.amount => dbo.orders_gone.order_id"},
     .no_node_like = {"inserted", "deleted"}},
    {.name = "CreateOrAlterTriggerWithoutBlock",
     .dialect = "tsql",
     .sql = "create or alter trigger trg_pay on dbo.payments after insert as\n"
            "insert into dbo.pay_log (pay_id) select pay_id from inserted;\n"
            "update dbo.accounts set balance = balance + i.amount\n"
            "from dbo.accounts a join inserted i on i.account_id = a.id;\n",
     .present = {"dbo.payments.pay_id => dbo.pay_log.pay_id",
                 "dbo.payments.amount => dbo.accounts.balance", "dbo.payments -> trg_pay TRIGGER"},
     .absent = {"dbo.payments.pay_id => dbo.accounts.balance"},
     .no_node_like = {"inserted"}},
    {.name = "AlterTriggerKeepsItsFirstStatement",
     .dialect = "tsql",
     .sql = "ALTER TRIGGER dbo.trg_del ON dbo.items FOR DELETE AS\n"
            "INSERT INTO dbo.items_hist (item_id) SELECT item_id FROM deleted\n"
            "INSERT INTO dbo.items_log (n) SELECT COUNT(*) FROM deleted\n",
     .present = {"dbo.items.item_id => dbo.items_hist.item_id", "dbo.items -> trg_del TRIGGER"},
     .absent = {"dbo.items.item_id => dbo.items_log.n"},
     .no_node_like = {"deleted"}},
    {.name = "AlterProcedureAndFunctionKeepTheirFirstStatement",
     .dialect = "tsql",
     .sql = "ALTER PROCEDURE dbo.p AS\n"
            "INSERT INTO dbo.t1 (id) SELECT id FROM dbo.s1;\n"
            "INSERT INTO dbo.t2 (id) SELECT id FROM dbo.s2;\n"
            "GO\n"
            "ALTER FUNCTION dbo.f (@p INT) RETURNS INT AS\n"
            "BEGIN\n"
            "  DECLARE @m INT;\n"
            "  SELECT @m = MAX(v) FROM dbo.s3 WHERE k = @p;\n"
            "  RETURN @m;\n"
            "END\n",
     .present = {"dbo.s1.id => dbo.t1.id", "dbo.s2.id => dbo.t2.id",
                 "dbo.s3.v => dbo.f.__return__"},
     .absent = {"dbo.s1.id => dbo.t2.id"}},
    {.name = "SingleStatementBeforeTriggerSetsTheNewRow",
     .dialect = "mysql",
     .sql = "CREATE TRIGGER trg_total BEFORE INSERT ON orders FOR EACH ROW\n"
            "SET NEW.total = NEW.qty * NEW.price;\n",
     .present = {"orders.qty => orders.total", "orders.price => orders.total",
                 "orders -> trg_total TRIGGER"},
     .absent = {"orders.total => orders.qty"}},
    {.name = "BlockTriggerCopiesOldAndNewAndFiltersOnOld",
     .dialect = "mysql",
     .sql = "DELIMITER //\n"
            "CREATE TRIGGER trg_hist AFTER UPDATE ON orders FOR EACH ROW\n"
            "BEGIN\n"
            "  INSERT INTO orders_hist (id, old_amount, new_amount)\n"
            "  VALUES (OLD.id, OLD.amount, NEW.amount);\n"
            "  UPDATE stock SET reserved = reserved - OLD.qty WHERE product_id = OLD.product_id;\n"
            "END //\n"
            "DELIMITER ;\n",
     .present = {"orders.amount => orders_hist.old_amount",
                 "orders.amount => orders_hist.new_amount", "orders.id => orders_hist.id",
                 "orders.amount -> trg_hist.__old_amount DIRECT", "orders.qty => stock.reserved",
                 "trg_hist.__old_product_id -> stock.* FILTER"},
     .absent = {"orders.amount -> trg_hist.__old_amount FILTER"}},
    {.name = "AuditFunctionExpandsTheRowsInEveryBranch",
     .dialect = "postgres",
     .sql = "CREATE TABLE emp (empname text, salary integer);\n"
            "CREATE TABLE emp_audit (operation char(1), stamp timestamp, userid text,\n"
            "  empname text, salary integer);\n"
            "CREATE OR REPLACE FUNCTION process_emp_audit() RETURNS TRIGGER AS $emp_audit$\n"
            "    BEGIN\n"
            "        IF (TG_OP = 'DELETE') THEN\n"
            "            INSERT INTO emp_audit SELECT 'D', now(), user, OLD.*;\n"
            "        ELSIF (TG_OP = 'UPDATE') THEN\n"
            "            INSERT INTO emp_audit SELECT 'U', now(), current_user, NEW.*;\n"
            "        END IF;\n"
            "        RETURN NULL;\n"
            "    END;\n"
            "$emp_audit$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER emp_audit AFTER INSERT OR UPDATE OR DELETE ON emp\n"
            "    FOR EACH ROW EXECUTE FUNCTION process_emp_audit();\n",
     .present = {"emp.empname => emp_audit.empname", "emp.salary => emp_audit.salary",
                 "__constants__.'D' => emp_audit.operation",
                 "__constants__.'U' => emp_audit.operation", "emp -> emp_audit TRIGGER"},
     .absent = {"emp.salary => emp_audit.empname"},
     .no_node_like = {"emp.user", "emp.current_user", "emp_audit.user.", "OLD.", "NEW."}},
    {.name = "BeforeTriggerAssignsTheNewRow",
     .dialect = "postgres",
     .sql = "CREATE FUNCTION fill_b() RETURNS trigger AS $$\n"
            "BEGIN\n"
            "  NEW.b := NEW.a * 2;\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER t_fill BEFORE INSERT ON t FOR EACH ROW EXECUTE PROCEDURE fill_b();\n",
     .present = {"t.a => t.b"},
     .absent = {"t.b => t.a"},
     .no_node_like = {"fill_b.b", "fill_b.t.", "NEW."}},
    {.name = "FunctionBoundBySeveralTriggersReadsEachTable",
     .dialect = "postgres",
     .sql = "CREATE FUNCTION audit_fn() RETURNS trigger AS $$\n"
            "BEGIN\n"
            "  INSERT INTO audit_log (row_id) VALUES (NEW.id);\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER t1 AFTER INSERT ON orders FOR EACH ROW EXECUTE FUNCTION audit_fn();\n"
            "CREATE TRIGGER t2 AFTER INSERT ON items FOR EACH ROW EXECUTE PROCEDURE audit_fn();\n",
     .present = {"orders.id => audit_log.row_id", "items.id => audit_log.row_id",
                 "orders -> t1 TRIGGER", "items -> t2 TRIGGER"},
     .absent = {"new.id => audit_log.row_id"}},
};

// ValuesIn makes one test per row, so a new row in the table is picked up with no change here.
INSTANTIATE_TEST_SUITE_P(Triggers, TriggersAndHeaders, ::testing::ValuesIn(kTriggers), name_of);

// These rows follow values through PL/SQL variables: payments.amount reaches accounts.balance by
// way of v_amount, which must not turn into a column of either table. Assignments add up and do
// not replace each other, so v_sal, declared as 0 and then filled by a SELECT, passes both
// __constants__.0 and employees.salary on to emp_copy.salary. Columns that are only tested in a
// WHERE must not reach the inserted value. A %ROWTYPE record is followed field by field, so salary
// does not leak into dept.
const BodyCase kOracleBodies[] = {
    {.name = "CommentsAndBlankLinesBeforeTheHeader",
     .dialect = "oracle",
     .sql = "-- loads the two copies\n"
            "/* owner: etl */\n"
            "\n"
            "CREATE OR REPLACE PROCEDURE p AS\n"
            "BEGIN\n"
            "  INSERT INTO e1 SELECT id FROM s1;\n"
            "  INSERT INTO e2 SELECT id FROM s2;\n"
            "END;\n"
            "/\n"
            "-- a block\n"
            "\n"
            "BEGIN\n"
            "  INSERT INTO e3 SELECT id FROM s3;\n"
            "END;\n"
            "/\n",
     .present = {"s1.id => e1.id", "s2.id => e2.id", "s3.id => e3.id"},
     .absent = {"s1.id => e2.id"}},
    {.name = "TypeAnchoredVariableCarriesTheAmount",
     .dialect = "oracle",
     .sql = "CREATE OR REPLACE PROCEDURE pay(p_id IN NUMBER) IS\n"
            "  v_amount payments.amount%TYPE;\n"
            "BEGIN\n"
            "  SELECT amount INTO v_amount FROM payments WHERE id = p_id;\n"
            "  UPDATE accounts SET balance = balance - v_amount WHERE id = p_id;\n"
            "END;\n"
            "/\n",
     .present = {"payments.amount => accounts.balance"},
     .absent = {"accounts.v_amount => accounts.balance"},
     .no_node_like = {"accounts.v_amount", "payments.v_amount"}},
    {.name = "RowtypeAndCollectionDeclarationsAreDeclarations",
     .dialect = "oracle",
     .sql = "CREATE OR REPLACE PROCEDURE fill(p_id IN NUMBER) IS\n"
            "  emp_rec employees%ROWTYPE;\n"
            "  TYPE t_ids IS TABLE OF NUMBER;\n"
            "  l_ids t_ids := t_ids();\n"
            "  v_sal employees.salary%TYPE := 0;\n"
            "BEGIN\n"
            "  SELECT salary INTO v_sal FROM employees WHERE employee_id = p_id;\n"
            "  INSERT INTO emp_copy (salary) VALUES (v_sal);\n"
            "END;\n"
            "/\n",
     .present = {"employees.salary => emp_copy.salary", "__constants__.0 => emp_copy.salary"},
     .absent = {"employees.employee_id => emp_copy.salary"},
     .no_node_like = {"t_ids.", "emp_copy.v_sal", "employees.v_sal", "emp_rec."}},
    {.name = "RowtypeRecordFieldsReadTheFilledRow",
     .dialect = "oracle",
     .sql =
         "CREATE OR REPLACE PROCEDURE copy_emp(p_id IN NUMBER) IS\n"
         "  emp_rec employees%ROWTYPE;\n"
         "BEGIN\n"
         "  SELECT * INTO emp_rec FROM employees WHERE employee_id = p_id;\n"
         "  INSERT INTO emp_copy (salary, dept) VALUES (emp_rec.salary, emp_rec.department_id);\n"
         "END;\n"
         "/\n",
     .present = {"employees.salary => emp_copy.salary", "employees.department_id => emp_copy.dept"},
     .absent = {"employees.salary => emp_copy.dept"}},
    {.name = "AnonymousBlockDeclarationsAndBranches",
     .dialect = "oracle",
     .sql = "DECLARE\n"
            "  v_sal employees.salary%TYPE;\n"
            "  v_total NUMBER := 0;\n"
            "BEGIN\n"
            "  SELECT salary INTO v_sal FROM employees WHERE employee_id = 100;\n"
            "  v_total := v_sal * 12;\n"
            "  IF v_total > 0 THEN\n"
            "    INSERT INTO annual (employee_id, total) VALUES (100, v_total);\n"
            "  END IF;\n"
            "END;\n"
            "/\n",
     .present = {"employees.salary => annual.total", "__constants__.12 => annual.total"},
     .absent = {"employees.salary => annual.employee_id"},
     .no_node_like = {"employees.v_sal", "annual.v_total"}},
};

// The prefix has to differ from those of the other instantiations of this fixture, as gtest tells
// them apart by it.
INSTANTIATE_TEST_SUITE_P(OracleBodies, TriggersAndHeaders, ::testing::ValuesIn(kOracleBodies),
                         name_of);

// Headers in odd shapes and statements that are easy to cut short. In the EXEC row the value
// travels from dbo.src.v to @b of dbo.q, through OUTPUT to @w of the caller and on to dbo.outs.w,
// while the returned 0 must leave no constant node. In the CompoundAssignments row @t keeps what
// it held, so amount, @bonus and the constant 2 all reach total. In the quoted postgres body ''x''
// stands for 'x', and t1.b filters the insert's source without flowing into t2.a.
const BodyCase kHeadersAndStatements[] = {
    {.name = "ProcHeadersInAnyCase",
     .dialect = "tsql",
     .sql = "create proc dbo.p1 as\n"
            "insert into dbo.t1 (id) select id from dbo.s1;\n"
            "GO\n"
            "CREATE OR ALTER PROC dbo.p2 AS\n"
            "BEGIN\n"
            "  INSERT INTO dbo.t2 (id) SELECT id FROM dbo.s2;\n"
            "END\n"
            "GO\n"
            "Create Or Alter Procedure dbo.p3 As\n"
            "  Insert Into dbo.t3 (id) Select id From dbo.s3;\n",
     .present = {"dbo.s1.id => dbo.t1.id", "dbo.s2.id => dbo.t2.id", "dbo.s3.id => dbo.t3.id"},
     .absent = {"dbo.s1.id => dbo.t2.id"}},
    {.name = "BodyInASingleQuotedString",
     .dialect = "postgres",
     .sql = "CREATE FUNCTION copy_rows() RETURNS void AS '\n"
            "BEGIN\n"
            "  INSERT INTO t2 (a) SELECT a FROM t1 WHERE b = ''x'';\n"
            "END;\n"
            "' LANGUAGE plpgsql;\n",
     .present = {"t1.a => t2.a", "t1.b -> __insert_src__.* FILTER"},
     .absent = {"t1.b => t2.a"}},
    {.name = "OneStatementBodyWithoutBegin",
     .dialect = "mysql",
     .sql = "CREATE PROCEDURE copy_rows(IN p_min INT)\n"
            "  INSERT INTO t2 (a) SELECT a FROM t1 WHERE b > p_min;\n"
            "CREATE PROCEDURE copy_more() INSERT INTO t4 (c) SELECT c FROM t3;\n",
     .present = {"t1.a => t2.a", "t3.c => t4.c"},
     .absent = {"t1.a => t4.c"},
     .no_node_like = {"t1.p_min"}},
    {.name = "StatementsWithoutSemicolonsInABody",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.kpi AS\n"
            "BEGIN\n"
            "  DECLARE @total MONEY\n"
            "  SELECT @total = SUM(order_amount) FROM sales.orders\n"
            "  INSERT INTO kpi.daily (total_amount) VALUES (@total)\n"
            "  UPDATE kpi.state SET last_total = @total\n"
            "END\n",
     .present = {"sales.orders.order_amount => kpi.daily.total_amount",
                 "sales.orders.order_amount => kpi.state.last_total"},
     .absent = {"kpi.daily.total_amount => kpi.state.last_total"}},
    {.name = "StatementsWithoutSemicolonsInABatch",
     .dialect = "tsql",
     .sql = "DECLARE @total MONEY\n"
            "SELECT @total = SUM(order_amount) FROM sales.orders\n"
            "INSERT INTO kpi.daily (total_amount) VALUES (@total)\n"
            "DELETE FROM kpi.stale\n",
     .present = {"sales.orders.order_amount => kpi.daily.total_amount"},
     .absent = {"kpi.stale.total_amount => kpi.daily.total_amount"}},
    {.name = "CompoundAssignments",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.sums @bonus MONEY AS\n"
            "BEGIN\n"
            "  DECLARE @t MONEY = 0;\n"
            "  SELECT @t += amount FROM dbo.sales;\n"
            "  SET @t += @bonus;\n"
            "  SET @t *= 2;\n"
            "  INSERT INTO dbo.totals (total) VALUES (@t);\n"
            "END\n",
     .present = {"dbo.sales.amount => dbo.totals.total", "dbo.sums.bonus => dbo.totals.total",
                 "__constants__.2 => dbo.totals.total"},
     .absent = {"dbo.totals.total => dbo.sales.amount"}},
    {.name = "ExecWithReturnCodeKeepsTheOutputBinding",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.q @a INT, @b INT OUTPUT AS\n"
            "BEGIN\n"
            "  SELECT @b = MAX(v) FROM dbo.src WHERE k = @a;\n"
            "  RETURN 0;\n"
            "END\n"
            "GO\n"
            "CREATE PROCEDURE dbo.caller @k INT AS\n"
            "BEGIN\n"
            "  DECLARE @rc INT, @w INT;\n"
            "  EXEC @rc = dbo.q @k, @w OUTPUT;\n"
            "  INSERT INTO dbo.outs (w) VALUES (@w);\n"
            "END\n",
     .present = {"dbo.src.v => dbo.outs.w", "dbo.caller.k -> dbo.q.a DIRECT"},
     .absent = {"dbo.outs.w => dbo.src.v"},
     .no_node_like = {"__constants__.0"}},
    {.name = "DynamicSqlOfALiteral",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.dyn AS\n"
            "BEGIN\n"
            "  EXEC sp_executesql N'INSERT INTO dbo.t2 (a) SELECT a FROM dbo.t1';\n"
            "  EXEC('INSERT INTO dbo.t4 (c) SELECT c FROM dbo.t3');\n"
            "  EXECUTE (N'INSERT INTO dbo.t6 (e) SELECT f FROM dbo.t5');\n"
            "END\n",
     .present = {"dbo.t1.a => dbo.t2.a", "dbo.t3.c => dbo.t4.c", "dbo.t5.f => dbo.t6.e"},
     .absent = {"dbo.t1.a => dbo.t4.c"}},
    {.name = "DeleteJoinThrowAndReturnInABody",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.purge AS\n"
            "BEGIN\n"
            "  DELETE t FROM dbo.stage t JOIN dbo.done d ON d.id = t.id;\n"
            "  IF @@ROWCOUNT = 0\n"
            "    THROW 50001, 'nothing purged', 1;\n"
            "  INSERT INTO dbo.purge_log (n) SELECT COUNT(*) FROM dbo.stage;\n"
            "  RETURN 0;\n"
            "END\n",
     .present = {"dbo.stage.* => dbo.purge_log.n"},
     .absent = {"dbo.done.id => dbo.purge_log.n"},
     .no_node_like = {"50001", "nothing purged"}},
};

// A single row runs with a filter such as
// HeadersAndStatements/TriggersAndHeaders.GiveTheirLineage/tsql_CompoundAssignments.
INSTANTIATE_TEST_SUITE_P(HeadersAndStatements, TriggersAndHeaders,
                         ::testing::ValuesIn(kHeadersAndStatements), name_of);

}  // namespace
}  // namespace ostrel::lineage::resolver
