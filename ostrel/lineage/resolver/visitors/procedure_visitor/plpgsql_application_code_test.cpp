/*
 * Runs whole PostgreSQL scripts from text to lineage graph and compares the graph with facts
 * written beside each script. One test body, GivesItsLineage, serves six arrays of rows, each
 * registered under its own prefix. It parses a row's script with the default registry, resolves it
 * with a new LineageResolver, and hands warnings and facts to the helpers of graph_paths_test.hpp.
 * Rows may also name facts that must not hold, so that crossed columns are caught as well as
 * missing ones. To cover another script, add a row to the array that fits its subject.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

// PL/pgSQL as applications write it (trigger functions, SELECT INTO, row variables, checks,
// SQL-language bodies, dynamic queries and set-returning functions), through the adapter and the
// whole resolver: the lineage each script must give end to end, what it must not give, and no
// statement lost to a parse failure or skipped.
namespace ostrel::lineage::resolver {
namespace {

// Rows are written with designated initializers, so the fields must keep this order. The members
// with a default may be left out, as in rows that only say what must be present.
struct ScriptCase {
  // Serves as the suffix of the test's name and as the text PrintTo gives for the row. GoogleTest
  // accepts only letters, digits and underscores here, and no repeats within one instantiation.
  const char* name;
  // The complete script, parsed in one go. Functions, triggers and later statements must share it
  // when lineage has to pass between them, as a trigger function needs its CREATE TRIGGER to tell
  // which table NEW belongs to.
  const char* sql;
  // "a -> b TYPE" is an edge, "a => b" a path along edges.
  std::vector<std::string> present;
  // Written in the same two forms as present. A path from a node to itself never holds, because
  // has_path counts its start as already seen, so a self-loop must be ruled out as an exact edge:
  // "r.a -> r.a DIRECT" can fail, while "r.a => r.a" would pass whatever the graph holds.
  std::vector<std::string> absent = {};
  // No node's id contains any of these.
  std::vector<std::string> no_node_like = {};
};

// GoogleTest finds this overload through the namespace of ScriptCase, so the two must stay
// together. Without it a failure would print the raw bytes of the row instead of its name.
void PrintTo(const ScriptCase& row, std::ostream* out) { *out << row.name; }

// The fixture holds no state. It exists so that several arrays can be run through the same test
// body.
class PlpgsqlApplicationCode : public ::testing::TestWithParam<ScriptCase> {};

// The checks are expectations, not assertions, so a script that fails to parse still reports its
// missing facts and stray nodes in the same run. That often shows which statement was lost.
TEST_P(PlpgsqlApplicationCode, GivesItsLineage) {
  const ScriptCase& row = GetParam();
  parser::NormalizedAST ast = parser::get_default_registry()->parse(row.sql, "postgres");
  // A new resolver per row keeps one script's routines out of the next, so rows may reuse function
  // names.
  LineageGraph graph = LineageResolver().resolve(ast);
  // Only the four codes listed in expect_no_parse_warnings fail the test; other warnings pass. The
  // parser's list is checked apart from the resolver's, so the failure tells which stage lost the
  // statement.
  testing::expect_no_parse_warnings(ast.warnings);
  testing::expect_no_parse_warnings(graph.warnings);
  testing::expect_facts(graph, row.present, row.absent);
  for (const std::string& part : row.no_node_like) {
    for (const LineageNode& node : graph.nodes) {
      // The search is on the node's id and respects case, which is why a row can list both
      // accounts.NEW and accounts.new. Any id that contains the text fails, even in the middle of
      // a longer name, so the parts should be specific.
      EXPECT_EQ(node.id.find(part), std::string::npos) << node.id;
    }
  }
}

// NEW and OLD must end up as the trigger's table, though CREATE TRIGGER comes after the function
// that uses them. In the first row a write to NEW.region has to land on orders.region, not on a
// node under fill_region or on orders.region.region. A row passed as a whole is the star node,
// hence accounts.* -> log_account.p_acc. In the last row both branches write price_audit.price,
// and the path from old_price must survive the later write from new_price.
const ScriptCase kTriggerFunctions[] = {
    // SELECT INTO a field of NEW writes the column of the row the trigger writes.
    {.name = "SelectIntoAFieldOfNew",
     .sql = "CREATE TABLE \"orders\" (\"id\" int, \"cust_id\" int, \"region\" text, \"x\" int);\n"
            "CREATE OR REPLACE FUNCTION \"fill_region\"() RETURNS trigger\n"
            "LANGUAGE plpgsql AS $fn$\n"
            "BEGIN\n"
            "  IF NEW.\"cust_id\" IS NOT NULL THEN\n"
            "    -- the customer's region wins\n"
            "    SELECT \"region\" INTO NEW.\"region\"\n"
            "      FROM \"customers\" WHERE \"customers\".\"id\" = NEW.\"cust_id\";\n"
            "    SELECT \"id\" INTO NEW.\"x\" FROM \"regions\" WHERE \"regions\".\"code\" = "
            "NEW.\"region\";\n"
            "  END IF;\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$fn$;\n"
            "CREATE TRIGGER \"trg_fill\" BEFORE INSERT ON \"orders\"\n"
            "  FOR EACH ROW EXECUTE FUNCTION \"fill_region\"();\n",
     .present = {"customers.region => orders.region", "regions.id => orders.x"},
     .absent = {"customers.region => orders.x"},
     .no_node_like = {"orders.region.region", "orders.x.x", "fill_region.orders"}},
    // Field names longer than a string's inline buffer: the reader must not keep views into a
    // temporary copy of them.
    {.name = "SelectIntoLongFieldsOfNew",
     .sql = "CREATE TABLE src (id int, long_column_name_1 int, long_column_name_22 int);\n"
            "CREATE FUNCTION fill_long() RETURNS trigger LANGUAGE plpgsql AS $$\n"
            "BEGIN\n"
            "  SELECT long_column_name_1 INTO NEW.long_column_name_1 FROM src\n"
            "    WHERE src.id = NEW.id;\n"
            "  SELECT long_column_name_1, long_column_name_22\n"
            "    INTO NEW.long_column_name_1, NEW.long_column_name_22 FROM src\n"
            "    WHERE src.id = NEW.id;\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$$;\n"
            "CREATE TRIGGER trg_long BEFORE INSERT ON dst_with_long_names\n"
            "  FOR EACH ROW EXECUTE FUNCTION fill_long();\n"
            "CREATE TRIGGER trg_long_rows AFTER INSERT ON dst_with_long_names\n"
            "  REFERENCING NEW TABLE AS transition_table_long_name\n"
            "  FOR EACH STATEMENT EXECUTE FUNCTION fill_long();\n",
     .present = {"src.long_column_name_1 => dst_with_long_names.long_column_name_1",
                 "src.long_column_name_22 => dst_with_long_names.long_column_name_22"},
     .absent = {"src.long_column_name_1 => dst_with_long_names.long_column_name_22"}},
    // One assignment per line, each a column of its own.
    {.name = "ConsecutiveAssignmentsToNew",
     .sql = "CREATE OR REPLACE FUNCTION \"copy_cols\"() RETURNS trigger AS $$\n"
            "BEGIN\n"
            "  NEW.\"a1_new\" := NEW.\"a1\";\n"
            "  NEW.\"a2_new\" := NEW.\"a2\";\n"
            "  NEW.\"a3_new\" := NEW.\"a3\";\n"
            "  NEW.\"a4_new\" := NEW.\"a4\";\n"
            "  NEW.\"a5_new\" := NEW.\"a5\";\n"
            "  NEW.\"a6_new\" := NEW.\"a6\";\n"
            "  NEW.\"a7_new\" := NEW.\"a7\";\n"
            "  NEW.\"a8_new\" := NEW.\"a8\";\n"
            "  NEW.\"a9_new\" := NEW.\"a9\";\n"
            "  NEW.\"a10_new\" := NEW.\"a10\";\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER trg_copy BEFORE UPDATE ON t FOR EACH ROW EXECUTE PROCEDURE "
            "copy_cols();\n",
     .present = {"t.a1 -> t.a1_new DIRECT", "t.a2 -> t.a2_new DIRECT", "t.a3 -> t.a3_new DIRECT",
                 "t.a4 -> t.a4_new DIRECT", "t.a5 -> t.a5_new DIRECT", "t.a6 -> t.a6_new DIRECT",
                 "t.a7 -> t.a7_new DIRECT", "t.a8 -> t.a8_new DIRECT", "t.a9 -> t.a9_new DIRECT",
                 "t.a10 -> t.a10_new DIRECT"},
     .absent = {"t.a1 -> t.a2_new DIRECT"}},
    // The whole row kept in a variable, and the row handed to a function.
    {.name = "NewKeptInARowVariableAndPassedOn",
     .sql = "CREATE TABLE accounts (id int, balance numeric, owner text);\n"
            "CREATE OR REPLACE FUNCTION log_account(p_acc accounts) RETURNS void AS $$\n"
            "BEGIN\n"
            "  INSERT INTO account_log (owner) VALUES (p_acc.owner);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE OR REPLACE FUNCTION keep_account() RETURNS trigger AS $$\n"
            "DECLARE\n"
            "  t_row accounts%ROWTYPE;\n"
            "BEGIN\n"
            "  t_row := NEW;\n"
            "  INSERT INTO balance_log (id, balance) VALUES (t_row.id, t_row.balance);\n"
            "  PERFORM log_account(NEW);\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER trg_keep AFTER UPDATE ON accounts\n"
            "  FOR EACH ROW EXECUTE FUNCTION keep_account();\n",
     .present = {"accounts.id => balance_log.id", "accounts.balance => balance_log.balance",
                 "accounts.owner => account_log.owner", "accounts.* -> log_account.p_acc DIRECT"},
     .absent = {"accounts.id => balance_log.balance"},
     .no_node_like = {"accounts.NEW", "accounts.new"}},
    // Each branch of TG_OP writes the same target from its own row.
    {.name = "TgOpBranchesWriteOneTarget",
     .sql = "CREATE OR REPLACE FUNCTION audit_price() RETURNS trigger AS $$\n"
            "BEGIN\n"
            "  IF (TG_OP = 'DELETE') THEN\n"
            "    INSERT INTO price_audit (op, price) VALUES ('D', OLD.old_price);\n"
            "    RETURN OLD;\n"
            "  ELSIF (TG_OP = 'UPDATE') THEN\n"
            "    INSERT INTO price_audit (op, price) VALUES ('U', NEW.new_price);\n"
            "    RETURN NEW;\n"
            "  END IF;\n"
            "  RETURN NULL;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER trg_price AFTER UPDATE OR DELETE ON prices\n"
            "  FOR EACH ROW EXECUTE FUNCTION audit_price();\n",
     .present = {"prices.old_price => price_audit.price", "prices.new_price => price_audit.price"}},
};

// Test names combine prefix, suite, test and row, for example
// TriggerFunctions/PlpgsqlApplicationCode.GivesItsLineage/SelectIntoAFieldOfNew, so a filter can
// pick one script. Without the lambda, rows would be numbered and their names would shift when one
// is inserted.
INSTANTIATE_TEST_SUITE_P(TriggerFunctions, PlpgsqlApplicationCode,
                         ::testing::ValuesIn(kTriggerFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

// In the first row VALUES (a, b) must read the variables, so the edge starts at copy_pair.a;
// reading them as columns of the target would give r.a -> r.a. The INTO list is matched to the
// select list by position, whether it stands after it or before it. Unnamed parameters keep $1 and
// $2 as their node names, while in tag the same $1 resolves to the named parameter p_id.
const ScriptCase kSelectInto[] = {
    // Variables named like the columns they receive are the variables, as targets and as reads.
    {.name = "VariablesNamedLikeTheirColumns",
     .sql = "CREATE OR REPLACE FUNCTION copy_pair() RETURNS trigger AS $$\n"
            "DECLARE\n"
            "  a smallint;\n"
            "  b smallint;\n"
            "BEGIN\n"
            "  SELECT t.a, t.b INTO a, b FROM t WHERE t.id = NEW.t_id;\n"
            "  INSERT INTO r (a, b) VALUES (a, b);\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER trg_pair AFTER INSERT ON src FOR EACH ROW EXECUTE FUNCTION "
            "copy_pair();\n",
     .present = {"t.a => r.a", "t.b => r.b", "copy_pair.a -> r.a DIRECT"},
     .absent = {"t.a => r.b", "r.a -> r.a DIRECT", "t.b => r.a"}},
    // The INTO list on lines of its own, after the select list and before it, with STRICT.
    {.name = "IntoListOnItsOwnLines",
     .sql = "CREATE OR REPLACE FUNCTION pick_order(p_id int) RETURNS void AS $$\n"
            "DECLARE v_qty int; v_label text; w_qty int; w_label text;\n"
            "BEGIN\n"
            "  SELECT o.qty,\n"
            "         o.label\n"
            "    INTO STRICT\n"
            "         v_qty,\n"
            "         v_label\n"
            "    FROM orders o\n"
            "   WHERE o.id = p_id;\n"
            "  SELECT INTO\n"
            "         w_qty, w_label\n"
            "         s.qty, s.label\n"
            "    FROM stock s WHERE s.id = p_id;\n"
            "  INSERT INTO picks (qty, label, stock_qty, stock_label)\n"
            "  VALUES (v_qty, v_label, w_qty, w_label);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"orders.qty => picks.qty", "orders.label => picks.label",
                 "stock.qty => picks.stock_qty", "stock.label => picks.stock_label"},
     .absent = {"orders.qty => picks.label", "stock.qty => picks.qty"}},
    // A FROM inside the select list is no end of it.
    {.name = "FromInsideTheSelectList",
     .sql = "CREATE OR REPLACE FUNCTION order_facts(p_id int) RETURNS void AS $$\n"
            "DECLARE v_year int; v_lines int;\n"
            "BEGIN\n"
            "  SELECT extract(year FROM o.ordered_at),\n"
            "         (SELECT count(l.id) FROM order_lines l WHERE l.order_id = o.id)\n"
            "    INTO v_year, v_lines\n"
            "    FROM orders o WHERE o.id = p_id;\n"
            "  INSERT INTO facts (yr, n) VALUES (v_year, v_lines);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"orders.ordered_at => facts.yr", "order_lines.id => facts.n"},
     .absent = {"orders.ordered_at => facts.n"}},
    // ALIAS FOR $n and $n read the parameter.
    {.name = "AliasesAndPositionalParameters",
     .sql = "CREATE OR REPLACE FUNCTION add_note(integer, text) RETURNS void AS $$\n"
            "DECLARE\n"
            "  v_id ALIAS FOR $1;\n"
            "BEGIN\n"
            "  INSERT INTO notes (id, body) VALUES (v_id, $2);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE OR REPLACE FUNCTION tag(p_id int, p_tag text) RETURNS void AS $$\n"
            "BEGIN\n"
            "  INSERT INTO tags (id, tag) VALUES ($1, $2);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"add_note.$1 => notes.id", "add_note.$2 => notes.body",
                 "tag.p_id -> tags.id DIRECT", "tag.p_tag -> tags.tag DIRECT"},
     .absent = {"add_note.$1 => notes.body"}},
};

// A row added to the array is picked up here without further registration. Two rows with the same
// name in one array stop the test program at startup.
INSTANTIATE_TEST_SUITE_P(SelectInto, PlpgsqlApplicationCode, ::testing::ValuesIn(kSelectInto),
                         [](const auto& info) { return std::string(info.param.name); });

// The scripts with SELECT * do not declare t1, so the column behind r.a can only come from the
// field name used later. In RecordFilledByAList the order is the point: the query selects a, b,
// and the insert writes r.b to b and r.a to c. Matching by name gives b to b and a to c; matching
// by position would give a to b and b to c, which the absent facts reject. The loop row asks the
// same of a record filled by FOR.
const ScriptCase kRowVariables[] = {
    {.name = "RowOfATableType",
     .sql = "CREATE OR REPLACE FUNCTION copy_row(p_id int) RETURNS void AS $$\n"
            "DECLARE\n"
            "  r t1;\n"
            "BEGIN\n"
            "  SELECT * INTO r FROM t1 WHERE t1.id = p_id;\n"
            "  INSERT INTO t2 (b) VALUES (r.a);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"t1.a => t2.b"}},
    {.name = "RowOfRowtype",
     .sql = "CREATE OR REPLACE FUNCTION copy_row(p_id int) RETURNS void AS $$\n"
            "DECLARE\n"
            "  r t1%ROWTYPE;\n"
            "BEGIN\n"
            "  SELECT * INTO STRICT r FROM t1 WHERE t1.id = p_id;\n"
            "  INSERT INTO t2 (b, c) VALUES (r.a, r.c);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"t1.a => t2.b", "t1.c => t2.c"},
     .absent = {"t1.a => t2.c"}},
    {.name = "RecordFilledByAStar",
     .sql = "CREATE OR REPLACE FUNCTION copy_row(p_id int) RETURNS void AS $$\n"
            "DECLARE\n"
            "  r RECORD;\n"
            "BEGIN\n"
            "  SELECT * INTO r FROM t1 WHERE t1.id = p_id;\n"
            "  INSERT INTO t2 (b) VALUES (r.a);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"t1.a => t2.b"}},
    {.name = "RecordFilledByAList",
     .sql = "CREATE OR REPLACE FUNCTION copy_row(p_id int) RETURNS void AS $$\n"
            "DECLARE\n"
            "  r record;\n"
            "BEGIN\n"
            "  SELECT x.a, x.b INTO r FROM t1 x WHERE x.id = p_id;\n"
            "  INSERT INTO t2 (b, c) VALUES (r.b, r.a);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"t1.b => t2.b", "t1.a => t2.c"},
     .absent = {"t1.a => t2.b", "t1.b => t2.c"}},
    {.name = "LoopRecordFieldsEndToEnd",
     .sql = "CREATE OR REPLACE FUNCTION copy_all() RETURNS void AS $$\n"
            "DECLARE\n"
            "  r record;\n"
            "BEGIN\n"
            "  FOR r IN SELECT \"a\", \"c\" FROM \"t1\" WHERE \"t1\".\"live\" LOOP\n"
            "    INSERT INTO t2 (b, d) VALUES (r.a, r.c);\n"
            "  END LOOP;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"t1.a => t2.b", "t1.c => t2.d"},
     .absent = {"t1.a => t2.d"}},
};

// Four of these rows define a function called copy_row. They do not clash or count as overloads,
// since each script is parsed and resolved by itself.
INSTANTIATE_TEST_SUITE_P(RowVariables, PlpgsqlApplicationCode, ::testing::ValuesIn(kRowVariables),
                         [](const auto& info) { return std::string(info.param.name); });

// The function reads stock several times but returns only n, which GET DIAGNOSTICS fills with a
// row count. So n must reach the return value, while stock.qty must not. The one write to the
// table is SET qty = 0, seen as an edge from the constant 0. The name __result__ is ruled out
// because PERFORM throws its rows away and must not leave a result table behind.
const ScriptCase kChecks[] = {
    // PERFORM, IF EXISTS and GET DIAGNOSTICS only look: no result, and what they read feeds
    // nothing.
    {.name = "PerformIfExistsAndDiagnostics",
     .sql = "CREATE OR REPLACE FUNCTION check_stock() RETURNS int AS $$\n"
            "DECLARE n int;\n"
            "BEGIN\n"
            "  PERFORM * FROM stock WHERE qty > 0;\n"
            "  PERFORM 1 FROM stock s WHERE s.reserved > s.qty;\n"
            "  IF FOUND THEN\n"
            "    RAISE NOTICE 'over-reserved';\n"
            "  END IF;\n"
            "  IF EXISTS (SELECT 1 FROM stock WHERE stock.qty < 0) THEN\n"
            "    UPDATE stock SET qty = 0 WHERE qty < 0;\n"
            "    GET DIAGNOSTICS n = ROW_COUNT;\n"
            "  END IF;\n"
            "  RETURN n;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"__constants__.0 -> stock.qty DIRECT", "check_stock.n => check_stock.__return__"},
     .absent = {"stock.qty => check_stock.__return__", "stock.reserved => check_stock.n"},
     .no_node_like = {"__result__", "row_count"}},
};

// The prefix must differ from those of the other instantiations of this suite, as GoogleTest
// builds the full test names from it.
INSTANTIATE_TEST_SUITE_P(Checks, PlpgsqlApplicationCode, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// In an SQL-language body the last SELECT gives the return value, so only g($1) may feed it and
// the two statements before it keep their own targets. Both i and $1 mean the same parameter and
// must meet in one node, touch.i. In the UPDATE it only selects rows, which gives a FILTER edge to
// t.* rather than a path into c. The script does not define g, yet its argument must still reach
// __return__.
const ScriptCase kSqlBodies[] = {
    {.name = "SeveralStatementsInASqlBody",
     .sql = "CREATE FUNCTION touch(i int) RETURNS int AS $$\n"
            "  UPDATE t SET c = now() WHERE id = $1;\n"
            "  INSERT INTO touched (id) SELECT t.id FROM t WHERE t.id = i;\n"
            "  SELECT g($1);\n"
            "$$ LANGUAGE sql;\n",
     .present = {"touch.i -> t.* FILTER", "t.id => touched.id", "touch.i => touch.__return__"}},
};

INSTANTIATE_TEST_SUITE_P(SqlBodies, PlpgsqlApplicationCode, ::testing::ValuesIn(kSqlBodies),
                         [](const auto& info) { return std::string(info.param.name); });

// Results cross a function's boundary by position or by name. For cheap, which has no CREATE
// TABLE, the column names come from the function's rows, giving cheap.price; cheap_copy is
// declared, so the third value goes to c_price. The insert into cheap_names swaps the order and
// must follow the names. In the dynamic query the joined literals must be read as one SELECT
// before regions.id can reach region_report.id. In the trigger row NEW.id is an argument, so
// orders.id feeds open_lines.p_order.
const ScriptCase kQueriesOfFunctions[] = {
    // Literals joined with a CASE of literals spell the query.
    {.name = "ReturnQueryExecuteOfLiteralsAndACase",
     .sql = "CREATE OR REPLACE FUNCTION region_sales(p int)\n"
            "RETURNS TABLE (region_id int, total numeric) AS $body$\n"
            "BEGIN\n"
            "  RETURN QUERY EXECUTE $q$ SELECT r.id, sum(s.amount) FROM regions r\n"
            "    JOIN sales s ON s.region_id = r.id $q$\n"
            "    || (CASE WHEN p IS NULL THEN '' ELSE 'WHERE r.id = $1' END)\n"
            "    || $q$ GROUP BY r.id $q$ USING p;\n"
            "END;\n"
            "$body$ LANGUAGE plpgsql;\n"
            "INSERT INTO region_report (id, total) SELECT * FROM region_sales(3);\n",
     .present = {"regions.id => region_report.id", "sales.amount => region_report.total"},
     .absent = {"sales.amount => region_report.id"}},
    // A set-returning function's columns feed the caller's insert by position and by name.
    {.name = "SetofAndTableResultsFeedTheCaller",
     .sql = "CREATE TABLE items (id int, name text, price numeric);\n"
            "CREATE OR REPLACE FUNCTION cheap_items(p_max numeric) RETURNS SETOF items AS $$\n"
            "BEGIN\n"
            "  RETURN QUERY SELECT i.id, i.name, i.price FROM items i WHERE i.price < p_max;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE OR REPLACE FUNCTION item_names()\n"
            "RETURNS TABLE (item_id int, item_name text) AS $$\n"
            "BEGIN\n"
            "  RETURN QUERY SELECT c.id, c.label FROM catalog c;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TABLE cheap_copy (c_id int, c_name text, c_price numeric);\n"
            "INSERT INTO cheap SELECT * FROM cheap_items(10);\n"
            "INSERT INTO cheap_copy SELECT * FROM cheap_items(1);\n"
            "INSERT INTO cheap_names (n, i) SELECT f.name, f.id FROM cheap_items(5) f;\n"
            "INSERT INTO names (a, b) SELECT item_name, item_id FROM item_names();\n",
     .present = {"items.name => cheap_names.n", "items.id => cheap_names.i",
                 "catalog.label => names.a", "catalog.id => names.b", "items.price => cheap.price",
                 "items.price => cheap_copy.c_price", "items.id => cheap_copy.c_id"},
     .absent = {"items.name => cheap_names.i", "catalog.id => names.a",
                "items.price => cheap_copy.c_id"}},
    // A data-modifying CTE's RETURNING read into a variable.
    {.name = "DataModifyingCteReturningInto",
     .sql = "CREATE OR REPLACE FUNCTION archive_job(p_id int) RETURNS void AS $$\n"
            "DECLARE v_id int; v_payload text;\n"
            "BEGIN\n"
            "  WITH moved AS (\n"
            "    DELETE FROM jobs WHERE jobs.id = p_id\n"
            "    RETURNING jobs.id, jobs.payload\n"
            "  )\n"
            "  INSERT INTO jobs_archive (id, payload)\n"
            "  SELECT m.id, m.payload FROM moved m\n"
            "  RETURNING id, payload INTO v_id, v_payload;\n"
            "  INSERT INTO archive_log (job_id, note) VALUES (v_id, v_payload);\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n",
     .present = {"jobs.payload => jobs_archive.payload", "jobs.id => archive_log.job_id",
                 "jobs.payload => archive_log.note"},
     .absent = {"jobs.id => archive_log.note"}},
    // A trigger function reading another function's rows in its FROM.
    {.name = "TriggerReadsAFunctionInItsFrom",
     .sql = "CREATE OR REPLACE FUNCTION open_lines(p_order int)\n"
            "RETURNS TABLE (line_id int, qty int) AS $$\n"
            "BEGIN\n"
            "  RETURN QUERY SELECT l.id, l.qty FROM lines l WHERE l.order_id = p_order;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE OR REPLACE FUNCTION snapshot_lines() RETURNS trigger AS $$\n"
            "BEGIN\n"
            "  INSERT INTO line_snapshot (line_id, qty)\n"
            "  SELECT ol.line_id, ol.qty FROM open_lines(NEW.id) ol;\n"
            "  RETURN NEW;\n"
            "END;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER trg_snap AFTER INSERT ON orders\n"
            "  FOR EACH ROW EXECUTE FUNCTION snapshot_lines();\n",
     .present = {"lines.qty => line_snapshot.qty", "lines.id => line_snapshot.line_id",
                 "orders.id -> open_lines.p_order DIRECT"},
     .absent = {"lines.qty => line_snapshot.line_id"}},
};

// These rows join the most stages, so when one fails together with a row of another array, the
// simpler row is the better place to start.
INSTANTIATE_TEST_SUITE_P(QueriesOfFunctions, PlpgsqlApplicationCode,
                         ::testing::ValuesIn(kQueriesOfFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::lineage::resolver
