/*
 * Runs small SQL scripts through the parser and the lineage resolver and compares the resulting
 * graph with facts written next to each script. The two tables of rows, one per dialect, share one
 * row type and one checking function. GoogleTest copies each row into a parameterized test, whose
 * body adds only the dialect string the parser is given. From there a script is parsed, resolved,
 * checked for warnings from both stages and then checked for expected and forbidden facts. Rows
 * share no SQL, so a script has to create every table, routine or trigger that its own
 * expectations rely on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

// Routine forms of PL/SQL and PL/pgSQL as real code writes them, through the adapter and the
// whole resolver: the pairs each must give, those it must not, and no statement lost to a parse
// failure or skipped.
namespace ostrel::lineage::resolver {
namespace {

// One row of a table: a script and what its graph must and must not hold. It stays a plain
// aggregate so that rows can be written with designated initializers, which C++ accepts only in
// declaration order; moving a field here means reordering it in every row. The two pointers refer
// to string literals, which live as long as the program, so the copies GoogleTest makes of a row
// remain valid.
struct FormCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores,
  // and must be unique within its table; GoogleTest stops at registration on a bad or repeated
  // name. The same name in both tables is fine, as with VariableNamedLikeTheTargetColumn, because
  // the fixtures keep the full names apart.
  const char* name;
  // The whole script, often several statements, built from adjacent literals that the compiler
  // joins with nothing in between. Each piece therefore needs its own \n. Without it, a line
  // comment such as "-- the threshold" would run on and swallow the statements behind it, and the
  // Oracle "/" terminator would no longer stand alone on its line. Double quotes around SQL
  // identifiers have to be escaped, as in \"total_v2\".
  const char* sql;
  // "a -> b TYPE" is an edge, "a => b" a path along edges.
  std::vector<std::string> present;
  // Uses the same notation as the list above and names the wrong answers a plausible misreading
  // would give. For example, "src.lo -> scale.high DIRECT" is what binding named arguments by
  // position would produce for scale(high => s.hi, low => s.lo). The default lets a row leave the
  // field out when it has no such trap to rule out.
  std::vector<std::string> absent = {};
};

void expect_form(const FormCase& row, std::string_view dialect) {
  parser::NormalizedAST ast = parser::get_default_registry()->parse(row.sql, dialect);
  LineageGraph graph = LineageResolver().resolve(ast);
  testing::expect_no_parse_warnings(ast.warnings);
  testing::expect_no_parse_warnings(graph.warnings);
  testing::expect_facts(graph, row.present, row.absent);
}

// Holds no state; it exists to tie the Oracle rows to the Oracle test body. GoogleTest runs every
// TEST_P of a fixture with every instantiation of that fixture, so a single fixture for both
// dialects would also send the PL/SQL rows through the "postgres" parse, and the PL/pgSQL rows
// through the "oracle" one.
class PlsqlForms : public ::testing::TestWithParam<FormCase> {};

// Runs once per row of the table below. The dialect is fixed here and not stored in the row, so
// every script in that table is parsed as "oracle". A check common to both dialects belongs in
// expect_form, since this body and its PL/pgSQL counterpart do nothing else.
TEST_P(PlsqlForms, ReadWithTheirLineage) { expect_form(GetParam(), "oracle"); }

// Variables and parameters are named by their routine, and by the package too where there is one,
// in the case the script uses: Sales_Pkg.refresh_snapshot.v_total. Many absent entries catch the
// opposite reading, where a bare name is taken for a column of the table at hand, as in
// region_totals.p_region. The types follow use: a value passed on unchanged is DIRECT, a computed
// one TRANSFORM, one used in a condition FILTER. A column feeding itself is wrong for
// log_tab.note, yet right for o.c1, which the MULTISET expression really reads and writes.
const FormCase kPlsqlCases[] = {
    {.name = "PackageMembersAreRoutinesOfThePackage",
     .sql = "CREATE OR REPLACE PACKAGE BODY Sales_Pkg AS\n"
            "  -- rebuild one region's snapshot\n"
            "  PROCEDURE refresh_snapshot(p_as_of IN DATE, p_region IN VARCHAR2) IS\n"
            "    v_total NUMBER(12, 2);\n"
            "    CURSOR c_cust IS\n"
            "      SELECT customer_id, Region FROM customers /* live rows */\n"
            "      WHERE created_at <= p_as_of;\n"
            "  BEGIN\n"
            "    FOR r IN c_cust LOOP\n"
            "      INSERT INTO cust_snapshot (customer_id, region, as_of)\n"
            "      VALUES (r.customer_id, r.Region, p_as_of);\n"
            "    END LOOP;\n"
            "    SELECT SUM(amount) INTO v_total FROM orders WHERE region = p_region;\n"
            "    INSERT INTO region_totals (region, total) VALUES (p_region, v_total);\n"
            "  END refresh_snapshot;\n"
            "\n"
            "  FUNCTION order_total(p_order_id IN NUMBER) RETURN NUMBER IS\n"
            "    v NUMBER;\n"
            "  BEGIN\n"
            "    SELECT SUM(qty * price) INTO v FROM order_lines WHERE order_id = p_order_id;\n"
            "    RETURN v;\n"
            "  END order_total;\n"
            "END Sales_Pkg;\n"
            "/\n"
            "INSERT INTO order_report (order_id, total)\n"
            "SELECT o.id, Sales_Pkg.order_total(o.id) FROM orders o;\n",
     .present = {"Sales_Pkg.refresh_snapshot.p_as_of -> __cursor_src__c_cust.* FILTER",
                 "Sales_Pkg.refresh_snapshot.p_as_of -> cust_snapshot.as_of DIRECT",
                 "Sales_Pkg.refresh_snapshot.p_region -> region_totals.region DIRECT",
                 "Sales_Pkg.refresh_snapshot.v_total -> region_totals.total DIRECT",
                 "orders.amount => Sales_Pkg.refresh_snapshot.v_total",
                 "__cursor__c_cust.customer_id -> cust_snapshot.customer_id DIRECT",
                 "Sales_Pkg.order_total.v -> Sales_Pkg.order_total.__return__ DIRECT",
                 "order_lines.qty => Sales_Pkg.order_total.__return__",
                 "orders.id -> Sales_Pkg.order_total.p_order_id DIRECT",
                 "order_lines.price => order_report.total"},
     .absent = {"customers.p_as_of -> __cursor_src__c_cust.* FILTER",
                "cust_snapshot.p_as_of -> cust_snapshot.as_of DIRECT",
                "region_totals.p_region -> region_totals.region DIRECT",
                "order_lines.p_order_id => Sales_Pkg.order_total.__return__"}},
    // A subprogram declared inside a member is the member's own: the member's statements after
    // it stay the member's.
    {.name = "LocalFunctionInsideAMember",
     .sql = "CREATE OR REPLACE PACKAGE BODY etl AS\n"
            "  PROCEDURE load(p_batch IN NUMBER) IS\n"
            "    FUNCTION bump(p_val IN OUT NUMBER) RETURN NUMBER IS\n"
            "    BEGIN\n"
            "      p_val := p_val + 1;\n"
            "      RETURN p_val;\n"
            "    END bump;\n"
            "  BEGIN\n"
            "    INSERT INTO audit_log (batch_id) VALUES (p_batch);\n"
            "  END load;\n"
            "  PROCEDURE purge(p_before IN DATE) IS\n"
            "  BEGIN\n"
            "    DELETE FROM audit_log WHERE logged_at < p_before;\n"
            "  END purge;\n"
            "END etl;\n"
            "/\n",
     .present = {"etl.load.p_batch -> audit_log.batch_id DIRECT",
                 "etl.purge.p_before -> audit_log.* FILTER"},
     .absent = {"etl.bump.p_batch -> audit_log.batch_id DIRECT"}},
    // A package header declares its members ahead of their bodies: nothing to read.
    {.name = "PackageHeaderDeclaresMembers",
     .sql = "CREATE OR REPLACE PACKAGE sales_pkg AS\n"
            "  TYPE rec IS RECORD (id NUMBER, total NUMBER);\n"
            "  g_limit NUMBER(6) := 10;\n"
            "  FUNCTION order_total(p_order_id IN NUMBER) RETURN NUMBER;\n"
            "  PROCEDURE refresh_snapshot(p_as_of IN DATE, p_region IN VARCHAR2);\n"
            "END sales_pkg;\n"
            "/\n",
     .present = {}},
    {.name = "SizedQualifiedAndManyWordTypes",
     .sql = "CREATE OR REPLACE PROCEDURE load_stage(p_batch IN NUMBER) IS\n"
            "  v_sql   VARCHAR2(500) := 'INSERT INTO stage_copy (id) SELECT id FROM stage';\n"
            "  v_rate  NUMBER(6,2) := 1.5;\n"
            "  v_code  VARCHAR2(11 CHAR);\n"
            "  v_ts    TIMESTAMP WITH TIME ZONE;\n"
            "  v2      sales_pkg.rec;\n"
            "  FUNCTION bump(p_val IN OUT NUMBER) RETURN NUMBER IS\n"
            "  BEGIN\n"
            "    p_val := p_val + 1;\n"
            "    RETURN p_val;\n"
            "  END bump;\n"
            "BEGIN\n"
            "  EXECUTE IMMEDIATE v_sql;\n"
            "  INSERT INTO audit_log (batch_id, rate, code) VALUES (p_batch, v_rate, v_code);\n"
            "END load_stage;\n"
            "/\n",
     .present = {"load_stage.p_batch -> audit_log.batch_id DIRECT",
                 "load_stage.v_rate -> audit_log.rate DIRECT",
                 "load_stage.v_code -> audit_log.code DIRECT",
                 "__constants__.1.5 -> load_stage.v_rate DIRECT"}},
    // Calls that are statements of their own: of a package's member, without arguments, with
    // named arguments; pragmas, output and collection methods change no column.
    {.name = "CallsPragmasAndCollectionMethods",
     .sql = "CREATE OR REPLACE PACKAGE IF NOT EXISTS util_pkg AS\n"
            "  PROCEDURE log_it(p_msg IN VARCHAR2);\n"
            "END util_pkg;\n"
            "/\n"
            "CREATE OR REPLACE PACKAGE BODY util_pkg AS\n"
            "  PROCEDURE log_it(p_msg IN VARCHAR2) IS\n"
            "  BEGIN\n"
            "    INSERT INTO logs (msg) VALUES (p_msg);\n"
            "  END log_it;\n"
            "END util_pkg;\n"
            "/\n"
            "CREATE OR REPLACE FUNCTION scale(low IN NUMBER, high IN NUMBER) RETURN NUMBER IS\n"
            "BEGIN\n"
            "  RETURN low * high;\n"
            "END;\n"
            "/\n"
            "CREATE OR REPLACE PROCEDURE Run_All(p_ids IN t_ids) IS\n"
            "  PRAGMA AUTONOMOUS_TRANSACTION;\n"
            "  l_ids t_ids := t_ids();\n"
            "  v_msg VARCHAR2(100);\n"
            "BEGIN\n"
            "  DBMS_OUTPUT.PUT_LINE('start ' || p_ids.COUNT);\n"
            "  l_ids.EXTEND;\n"
            "  l_ids.DELETE;\n"
            "  p0;\n"
            "  SELECT e.name INTO v_msg FROM emp e WHERE e.id = 1;\n"
            "  util_pkg.log_it(v_msg);\n"
            "  INSERT INTO scaled (v)\n"
            "  SELECT scale(high => s.hi, low => s.lo) FROM src s;\n"
            "  COMMIT;\n"
            "END;\n"
            "/\n",
     .present = {"Run_All.v_msg -> util_pkg.log_it.p_msg DIRECT", "emp.name => logs.msg",
                 "src.lo -> scale.low DIRECT", "src.hi -> scale.high DIRECT",
                 "scale.__return__ => scaled.v"},
     .absent = {"src.lo -> scale.high DIRECT"}},
    // FORALL reads element i of the collection, never a column i.
    {.name = "BulkCollectAndForall",
     .sql = "CREATE OR REPLACE PROCEDURE archive_dept(p_dept IN NUMBER) IS\n"
            "  l_names t_names;\n"
            "  l_out   t_ids;\n"
            "BEGIN\n"
            "  SELECT name BULK COLLECT INTO l_names FROM emp WHERE dept = p_dept;\n"
            "  FORALL i IN 1 .. l_names.COUNT\n"
            "    INSERT INTO emp_copy (name) VALUES (l_names(i));\n"
            "  DELETE FROM emp WHERE dept = p_dept\n"
            "  RETURNING id BULK COLLECT INTO l_out;\n"
            "  FORALL j IN l_out.FIRST .. l_out.LAST\n"
            "    INSERT INTO removed (id) VALUES (l_out(j));\n"
            "END;\n"
            "/\n",
     .present = {"emp.name => emp_copy.name", "emp.id => removed.id",
                 "__bulk__l_out.id -> removed.id DIRECT"},
     .absent = {"removed.j -> removed.id TRANSFORM", "emp_copy.i -> emp_copy.name DIRECT"}},
    {.name = "VariableNamedLikeTheTargetColumn",
     .sql = "CREATE OR REPLACE PROCEDURE log_note(p_id IN NUMBER) IS\n"
            "  note VARCHAR2(200);\n"
            "BEGIN\n"
            "  SELECT c.label INTO note FROM codes c WHERE c.id = p_id;\n"
            "  INSERT INTO log_tab (id, note) VALUES (p_id, note);\n"
            "END;\n"
            "/\n",
     .present = {"log_note.note -> log_tab.note DIRECT", "codes.label => log_tab.note"},
     .absent = {"log_tab.note -> log_tab.note DIRECT"}},
    // Labels name GOTO and loop targets; the statement after one is read as any other.
    {.name = "LabelsBeforeStatements",
     .sql = "CREATE OR REPLACE PROCEDURE close_run(p_id IN NUMBER) IS\n"
            "  m VARCHAR2(100);\n"
            "BEGIN\n"
            "  SELECT r.note INTO m FROM runs r WHERE r.id = p_id;\n"
            "  IF m IS NULL THEN\n"
            "    GOTO fin;\n"
            "  END IF;\n"
            "  <<outer_loop>>\n"
            "  FOR i IN 1 .. 3 LOOP\n"
            "    NULL;\n"
            "  END LOOP outer_loop;\n"
            "  <<fin>>\n"
            "  UPDATE run_log SET msg = m WHERE id = p_id;\n"
            "  <<done>> NULL;\n"
            "  INSERT INTO run_done (id) VALUES (p_id);\n"
            "END;\n"
            "/\n",
     .present = {"close_run.m -> run_log.msg DIRECT", "runs.note => run_log.msg",
                 "close_run.p_id -> run_done.id DIRECT"}},
    // A cursor over SELECT * has the table's known columns, in a loop and through FETCH.
    {.name = "CursorRecordsOverSelectStar",
     .sql = "CREATE TABLE plan (id NUMBER, qty NUMBER, region VARCHAR2(10));\n"
            "CREATE OR REPLACE PROCEDURE explode(p_region IN VARCHAR2) IS\n"
            "  CURSOR c IS SELECT * FROM plan WHERE region = p_region;\n"
            "  rec c%ROWTYPE;\n"
            "BEGIN\n"
            "  FOR pp IN c LOOP\n"
            "    INSERT INTO line (qty) VALUES (pp.qty);\n"
            "  END LOOP;\n"
            "  OPEN c;\n"
            "  FETCH c INTO rec;\n"
            "  INSERT INTO line2 (id) VALUES (rec.id);\n"
            "  CLOSE c;\n"
            "END;\n"
            "/\n",
     .present = {"plan.qty => line.qty", "plan.id => line2.id"},
     .absent = {"plan.region => line.qty", "plan.qty => line2.id"}},
    // CALL in a block binds its arguments as the bare call does, never a parameter to itself.
    {.name = "CallOfAPackageProcedure",
     .sql = "CREATE OR REPLACE PACKAGE BODY pkg AS\n"
            "  PROCEDURE p(p_msg IN VARCHAR2) IS\n"
            "  BEGIN\n"
            "    INSERT INTO logs (msg) VALUES (p_msg);\n"
            "  END p;\n"
            "END pkg;\n"
            "/\n"
            "CREATE OR REPLACE PROCEDURE caller IS\n"
            "  v VARCHAR2(100);\n"
            "BEGIN\n"
            "  SELECT e.name INTO v FROM emp e WHERE e.id = 1;\n"
            "  CALL pkg.p(v);\n"
            "END;\n"
            "/\n",
     .present = {"caller.v -> pkg.p.p_msg DIRECT", "emp.name => logs.msg"},
     .absent = {"pkg.p.p_msg -> pkg.p.p_msg DIRECT"}},
    {.name = "AnonymousBlockDeclarationsAndOperators",
     .sql = "DECLARE\n"
            "  v2 pkg.rec;\n"
            "  idx SIMPLE_INTEGER := 0;\n"
            "  x NUMBER;\n"
            "BEGIN\n"
            "  SELECT s.v INTO x FROM src s WHERE s.id = 1;\n"
            "  idx := idx + 1;\n"
            "  INSERT INTO sq (v, n) VALUES (x ** 2, idx);\n"
            "  UPDATE o SET c1 = c1 MULTISET UNION DISTINCT c2 WHERE id = x;\n"
            "END;\n"
            "/\n",
     .present = {"src.v => sq.v", "__constants__.0 => sq.n", "o.c2 -> o.c1 TRANSFORM",
                 "o.c1 -> o.c1 TRANSFORM"},
     .absent = {"src.v => sq.n"}},
    // A routine of outside code has no body; the routines after it are read.
    {.name = "OutsideCodeRoutinesReadQuietly",
     .sql = "CREATE OR REPLACE FUNCTION jfn(p VARCHAR2) RETURN VARCHAR2\n"
            "AS LANGUAGE JAVA NAME 'Util.f(java.lang.String) return java.lang.String';\n"
            "/\n"
            "CREATE OR REPLACE PROCEDURE cfn(p IN NUMBER)\n"
            "AS LANGUAGE C NAME \"c_fn\" LIBRARY c_lib PARAMETERS (p);\n"
            "/\n"
            "CREATE OR REPLACE PROCEDURE after_specs IS\n"
            "BEGIN\n"
            "  INSERT INTO t2 (a) SELECT b FROM t1;\n"
            "END;\n"
            "/\n",
     .present = {"t1.b => t2.a"}},
};

// Builds one test per row, so a row added to the table is picked up without touching this line.
// The lambda replaces GoogleTest's default numbering with the row's name, giving
// Oracle/PlsqlForms.ReadWithTheirLineage/BulkCollectAndForall; a failure then points to its
// script, and inserting a row does not rename the others. The generator has to return a
// std::string, hence the conversion from the char pointer.
INSTANTIATE_TEST_SUITE_P(Oracle, PlsqlForms, ::testing::ValuesIn(kPlsqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The PL/pgSQL counterpart of the fixture above, equally empty. Being a separate type gives its
// tests their own suite name, which lets either dialect be selected alone with a filter such as
// *PlpgsqlForms*.
class PlpgsqlForms : public ::testing::TestWithParam<FormCase> {};

// Parses each row as "postgres". In most of these scripts the routine body is a string constant
// between $$ marks, so the expected facts can appear only if the text inside that string is read
// as statements too, not just the CREATE FUNCTION around it.
TEST_P(PlpgsqlForms, ReadWithTheirLineage) { expect_form(GetParam(), "postgres"); }

// Some facts depend on a statement that comes after the routine. NEW in sales.sync_total stands
// for sales.orders only because of the CREATE TRIGGER below it, and new_rows and old_rows get
// their table the same way, so removing the trigger from a script removes its lineage. Targets
// pair with values by position: in IntoListsWriteEveryTarget v takes o.qty and w takes the
// coalesce, so orders.qty must not reach pick.w. RETURNING goes through __returning__, so
// stock.label reaches moves.label by way of pick.y. In ReturnQueryExecuteOfLiterals the two
// literals joined by || form one query, whose first column becomes order_id and then
// rpt.recent.id.
const FormCase kPlpgsqlCases[] = {
    // Quoted names, a subquery assigned to a field, assignments inside IF / ELSIF branches and a
    // trigger with a WHEN condition.
    {.name = "TriggerFunctionAssignsTheNewRow",
     .sql = "CREATE TABLE sales.orders (id int, \"total\" numeric, \"total_v2\" numeric,\n"
            "  cust_id int, region text);\n"
            "CREATE OR REPLACE FUNCTION sales.sync_total() RETURNS trigger AS $$\n"
            "BEGIN\n"
            "  NEW.\"total_v2\" := NEW.\"total\";  -- keep the copy in step\n"
            "  IF NEW.cust_id IS NOT NULL THEN\n"
            "    NEW.region = (SELECT c.region FROM sales.customers c WHERE c.id = NEW.cust_id);\n"
            "  ELSIF NEW.id > 0 THEN\n"
            "    NEW.total := NEW.id * 2;\n"
            "  END IF;\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER trg_sync BEFORE INSERT OR UPDATE ON sales.orders\n"
            "  FOR EACH ROW WHEN (NEW.id IS NOT NULL) EXECUTE PROCEDURE sales.sync_total();\n",
     .present = {"sales.orders.total -> sales.orders.total_v2 DIRECT",
                 "sales.customers.region => sales.orders.region",
                 "sales.orders.id -> sales.orders.total TRANSFORM"}},
    // A comment behind a statement leaves the IF after it a block of its own.
    {.name = "CommentBetweenStatements",
     .sql = "CREATE OR REPLACE FUNCTION load_t2(p int) RETURNS void AS $$\n"
            "DECLARE x int;\n"
            "BEGIN\n"
            "  x := p;  -- the threshold\n"
            "  /* copy only when asked */\n"
            "  IF x > 0 THEN\n"
            "    INSERT INTO t2 (a) SELECT b FROM s2;\n"
            "  END IF;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"load_t2.p -> load_t2.x DIRECT", "s2.b => t2.a"}},
    // A variable named like the target column is the variable.
    {.name = "VariableNamedLikeTheTargetColumn",
     .sql = "CREATE OR REPLACE FUNCTION log_note(p_id int) RETURNS void AS $$\n"
            "DECLARE note text;\n"
            "BEGIN\n"
            "  SELECT c.label INTO note FROM codes c WHERE c.id = p_id;\n"
            "  INSERT INTO log_tab (id, note) VALUES (p_id, note);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"log_note.note -> log_tab.note DIRECT", "codes.label => log_tab.note"},
     .absent = {"log_tab.note -> log_tab.note DIRECT"}},
    // PERFORM passes its arguments as a call does.
    {.name = "PerformBindsTheArguments",
     .sql = "CREATE OR REPLACE FUNCTION log_it(p_id int, p_note text) RETURNS void AS $$\n"
            "BEGIN\n"
            "  INSERT INTO log_tab (id, note) VALUES (p_id, p_note);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE OR REPLACE FUNCTION run_it() RETURNS void AS $$\n"
            "BEGIN\n"
            "  PERFORM log_it(o.id, o.label) FROM orders o WHERE o.open;\n"
            "  PERFORM log_it(0, 'done');\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"orders.id -> log_it.p_id DIRECT", "orders.label -> log_it.p_note DIRECT",
                 "__constants__.'done' -> log_it.p_note DIRECT", "orders.label => log_tab.note"}},
    // The mode after the parameter's name.
    {.name = "ParameterModeAfterTheName",
     .sql = "CREATE OR REPLACE PROCEDURE set_code(a int, b INOUT char(2)) AS $$\n"
            "BEGIN\n"
            "  SELECT c.code INTO b FROM codes c WHERE c.id = a;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"codes.code => set_code.b", "set_code.a -> set_code.b FILTER"}},
    // INTO ahead of the select list, and RETURNING into a list: every target is written.
    {.name = "IntoListsWriteEveryTarget",
     .sql = "CREATE OR REPLACE FUNCTION pick(p_id int) RETURNS void AS $$\n"
            "DECLARE v int; w text; x int; y text;\n"
            "BEGIN\n"
            "  SELECT INTO STRICT v, w\n"
            "    o.qty, coalesce(o.Label, '') -- readable name\n"
            "  FROM orders o WHERE o.id = p_id;\n"
            "  INSERT INTO picks (qty, label) VALUES (v, w);\n"
            "  UPDATE stock SET qty = qty - 1 WHERE id = p_id\n"
            "  RETURNING id, label INTO x, y;\n"
            "  INSERT INTO moves (id, label) VALUES (x, y);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"orders.qty -> pick.v DIRECT", "orders.label => picks.label",
                 "orders.qty => picks.qty", "__returning__.id -> pick.x DIRECT",
                 "__returning__.label -> pick.y DIRECT", "stock.label => moves.label"},
     .absent = {"orders.qty -> pick.w DIRECT"}},
    // A query run from literals alone is read as if written in place.
    {.name = "ReturnQueryExecuteOfLiterals",
     .sql =
         "CREATE FUNCTION recent(p_days int) RETURNS TABLE (order_id int, order_total numeric)\n"
         "AS $$\nBEGIN\n"
         "  RETURN QUERY EXECUTE 'SELECT o.id, o.amount FROM sales.orders o '\n"
         "    || 'WHERE o.day > 0';\n"
         "END;\n$$ LANGUAGE plpgsql;\n"
         "INSERT INTO rpt.recent (id, total) SELECT r.order_id, r.order_total FROM recent(7) r;\n",
     .present = {"sales.orders.id => rpt.recent.id", "sales.orders.amount => rpt.recent.total"},
     .absent = {"sales.orders.id => rpt.recent.total"}},
    // The transition tables a statement trigger declares hold the trigger table's rows.
    {.name = "TransitionTablesReadTheTriggersTable",
     .sql = "CREATE TABLE orders (id int, total numeric);\n"
            "CREATE OR REPLACE FUNCTION audit_changes() RETURNS trigger AS $$\n"
            "BEGIN\n"
            "  INSERT INTO orders_audit (order_id, new_total, old_total)\n"
            "  SELECT n.id, n.total, o.total\n"
            "  FROM new_rows n /* after */ JOIN old_rows AS o ON o.id = n.id;\n"
            "  RETURN NULL;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER trg_audit AFTER UPDATE ON orders\n"
            "  REFERENCING NEW TABLE AS new_rows OLD TABLE AS old_rows\n"
            "  FOR EACH STATEMENT EXECUTE FUNCTION audit_changes();\n",
     .present = {"orders.id => orders_audit.order_id", "orders.total => orders_audit.new_total",
                 "orders.total => orders_audit.old_total"},
     .absent = {"new_rows.id => orders_audit.order_id",
                "old_rows.total => orders_audit.old_total"}},
};

// The Postgres prefix and the fixture name keep these tests apart from the Oracle ones, even for a
// row name used in both tables. Each fixture needs an instantiation of its own: a TEST_P without
// one runs no rows, and current GoogleTest reports that as a failure unless it is explicitly
// allowed. The name lambda is generic, so info.param is simply the FormCase of the row being
// registered.
INSTANTIATE_TEST_SUITE_P(Postgres, PlpgsqlForms, ::testing::ValuesIn(kPlpgsqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::lineage::resolver
