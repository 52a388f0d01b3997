/*
 * Runs small Oracle and PostgreSQL scripts from text to graph and compares the edges that come out
 * with a written list. A case's SQL and dialect go through the default parser registry and a new
 * LineageResolver, and the resulting graph is flattened to text lines that a matcher compares
 * without regard to order. One parameterized test body serves both tables of cases at the end, so
 * a new script needs a table entry and no new test code. The cases share no graph or resolver
 * object; what they have in common is the expected list that two of the Oracle cases reuse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

// Routine bodies of PL/SQL and PL/pgSQL through the whole engine: each script's complete edge
// list, so that an edge wired to the wrong routine or table fails as surely as a lost one.
namespace ostrel::lineage::resolver {
namespace {

// One script with the edges it must give. The cases are written as aggregates, so the order of the
// fields here is the order of the values in the tables below: two of the strings swapped would
// still compile, since name, dialect and sql have the same type. The pointers are not owned and
// refer to string literals, which outlive the tests.
struct BodyCase {
  // Becomes the last part of the test's name, as in
  // Oracle/PlsqlAndPlpgsqlBodies.GiveTheEdgesOfEveryStatement/HeaderEndingWithAs. GoogleTest
  // accepts ASCII letters, digits and underscores here, and the name must be non-empty and unique
  // within its table.
  const char* name;
  // Handed to the parser registry as it stands; the table a case sits in does not set it, so a
  // PostgreSQL case put under Oracle would still need "postgres" here.
  const char* dialect;
  // The whole script, parsed in one go, so a case may hold several routines or a query after them.
  // Adjacent literals are joined with nothing between them, so a piece needs its own newline or
  // space at the end: without it "BEGIN" and a following "INSERT" would become one word.
  const char* sql;
  // A column is written table.column and a routine's variable routine.variable. A condition's edge
  // ends at the star of the rows it restricts and has type FILTER. A value copied is DIRECT, while
  // one computed is TRANSFORM from each operand: salary * 2 gives a line for employees.salary and
  // one for __constants__.2. A constant compared in a WHERE has its line, as __constants__.5 has
  // for employee_id = 5, but the 0 of IF x > 0 and the bounds of FOR i IN 1 .. 3 have none.
  std::vector<std::string> edges;  // "source -> target TYPE"
};

// Turns a script into the notation the cases use. Source, target and type make up the line; the
// edge's metadata is left out, so a change in branch conditions or statement types does not show
// in these tests. An empty graph gives an empty list, which fails against a case that expects
// edges.
std::vector<std::string> edge_lines(const std::string& sql, const std::string& dialect) {
  // The resolver is a temporary made for this call, so nothing held in a resolver object can pass
  // from one script to the next.
  LineageGraph graph =
      LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    // The spaces and the arrow must match the expected strings exactly, for the comparison is of
    // whole strings. Edges that agree in both ends and type give equal lines, and these are kept,
    // so an edge recorded twice shows up as an extra line.
    lines.push_back(edge.source_id + " -> " + edge.target_id + " " +
                    std::string(to_string(edge.type)));
  }
  return lines;
}

// Has no set-up or state of its own. It ties the test body to the two instantiations, which must
// name this same class for their cases to run.
class PlsqlAndPlpgsqlBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(PlsqlAndPlpgsqlBodies, GiveTheEdgesOfEveryStatement) {
  const BodyCase& c = GetParam();
  // Order does not matter, but number does: the match is one to one, so an unexpected edge, a
  // missing one or a second copy each fail the case. The script is printed on failure because the
  // list of differing edges says little without it.
  EXPECT_THAT(edge_lines(c.sql, c.dialect), ::testing::UnorderedElementsAreArray(c.edges)) << c.sql;
}

// Shared by two cases whose bodies hold the same two inserts. The selected rows pass through a
// node of their own before the target, and the second insert's node carries ":2"; were both called
// __insert_src__, s1.id would seem to reach e2.id. The targets have neither a column list nor a
// CREATE TABLE, so the expected column takes the name of the selected one.
const std::vector<std::string> kTwoInserts = {
    "s1.id -> __insert_src__.id DIRECT", "__insert_src__.id -> e1.id DIRECT",
    "s2.id -> __insert_src__:2.id DIRECT", "__insert_src__:2.id -> e2.id DIRECT"};

// Generated names hold counters, so a statement added to a script can change expected lines:
// k2.run is the fourth routine of its script, and its query is __result___4_1. Whether a table is
// declared matters too. The INSERT INTO hist without a column list relies on the CREATE TABLE to
// pair r.id with id and the product with sal, and employees is declared so that salary is its
// column and not p1's parameter. A name the routine does not declare stays bare: x in the IF,
// against p.y in the CASE.
INSTANTIATE_TEST_SUITE_P(
    Oracle, PlsqlAndPlpgsqlBodies,
    ::testing::Values(
        BodyCase{"HeaderEndingWithAs", "oracle",
                 "CREATE PROCEDURE p AS BEGIN INSERT INTO e1 SELECT id FROM s1; "
                 "INSERT INTO e2 SELECT id FROM s2; END;",
                 kTwoInserts},
        BodyCase{"IfFirstInTheBody",
                 "oracle",
                 "CREATE PROCEDURE p AS BEGIN IF x > 0 THEN INSERT INTO e1 SELECT id FROM s1; "
                 "END IF; INSERT INTO e2 SELECT id FROM s2; END;",
                 {"x -> _cond_1.* FILTER", "s1.id -> __insert_src__.id DIRECT",
                  "__insert_src__.id -> e1.id DIRECT", "s2.id -> __insert_src__:2.id DIRECT",
                  "__insert_src__:2.id -> e2.id DIRECT"}},
        BodyCase{"PackageMembersWithoutDeclarations", "oracle",
                 "CREATE PACKAGE BODY pkg AS\n"
                 "  PROCEDURE q AS\n  BEGIN\n    INSERT INTO e1 SELECT id FROM s1;\n  END;\n"
                 "  PROCEDURE q2 IS\n  BEGIN\n    INSERT INTO e2 SELECT id FROM s2;\n  END;\n"
                 "END pkg;\n/\n",
                 kTwoInserts},
        // Each member is a routine of its package: two packages' members of one name keep
        // their variables apart, and a bare call of a sibling, before or after it, binds.
        BodyCase{"PackageMembersAreTheirPackagesRoutines",
                 "oracle",
                 "CREATE OR REPLACE PACKAGE BODY k1 AS\n"
                 "  PROCEDURE run IS\n  v NUMBER;\n  BEGIN\n    SELECT a INTO v FROM s1;\n"
                 "    put(v);\n  END run;\n"
                 "  PROCEDURE put(p_v IN NUMBER) IS\n  BEGIN\n"
                 "    INSERT INTO d1 (a) VALUES (p_v);\n  END put;\nEND k1;\n/\n"
                 "CREATE OR REPLACE PACKAGE BODY k2 AS\n"
                 "  PROCEDURE put(p_v IN NUMBER) IS\n  BEGIN\n"
                 "    INSERT INTO d2 (a) VALUES (p_v);\n  END put;\n"
                 "  PROCEDURE run IS\n  v NUMBER;\n  BEGIN\n    SELECT a INTO v FROM s2;\n"
                 "    put(v);\n  END run;\nEND k2;\n/\n",
                 {"s1.a -> __result___1_1.a DIRECT", "__result___1_1.a -> k1.run.v DIRECT",
                  "k1.run.v -> k1.put.p_v DIRECT", "k1.put.p_v -> d1.a DIRECT",
                  "k2.put.p_v -> d2.a DIRECT", "s2.a -> __result___4_1.a DIRECT",
                  "__result___4_1.a -> k2.run.v DIRECT", "k2.run.v -> k2.put.p_v DIRECT"}},
        // A CASE's selector is the variable it names, not a call of a function of that name.
        BodyCase{"CaseSelectorIsTheVariable",
                 "oracle",
                 "CREATE PROCEDURE p IS y NUMBER := 1;\nBEGIN\n  CASE y WHEN 1 THEN\n"
                 "    INSERT INTO t SELECT a FROM s;\n  END CASE;\nEND;\n/\n",
                 {"__constants__.1 -> p.y DIRECT", "p.y -> _cond_1.* FILTER",
                  "s.a -> __insert_src__.a DIRECT", "__insert_src__.a -> t.a DIRECT"}},
        // The arguments of a loop's cursor feed its parameters, which filter its rows.
        BodyCase{
            "CursorLoopArgumentsFeedTheParameters",
            "oracle",
            "CREATE PROCEDURE p(v IN NUMBER) IS\n"
            "  CURSOR c (n NUMBER) IS SELECT a FROM s WHERE b = n;\nBEGIN\n"
            "  FOR r IN c(v) LOOP\n    INSERT INTO t (a) VALUES (r.a);\n  END LOOP;\nEND;\n/\n",
            {"s.a -> __cursor_src__c.a DIRECT", "c.n -> __cursor_src__c.* FILTER",
             "s.b -> __cursor_src__c.* FILTER", "__cursor_src__c.a -> __cursor__c.a DIRECT",
             "__cursor_src__c.* -> __cursor__c.* DIRECT", "p.v -> c.n DIRECT",
             "__cursor__c.a -> t.a DIRECT"}},
        BodyCase{"CursorLoopOverAQuery",
                 "oracle",
                 "CREATE TABLE hist (id NUMBER, sal NUMBER);\n"
                 "CREATE OR REPLACE PROCEDURE p(p_pct IN NUMBER) IS\nBEGIN\n"
                 "  FOR r IN (SELECT id, sal FROM emp) LOOP\n"
                 "    INSERT INTO hist VALUES (r.id, r.sal * p_pct);\n  END LOOP;\nEND;\n/\n",
                 {"emp.id -> __cursor_src__inline_0.id DIRECT",
                  "emp.sal -> __cursor_src__inline_0.sal DIRECT",
                  "__cursor_src__inline_0.id -> __cursor__inline_0.id DIRECT",
                  "__cursor_src__inline_0.sal -> __cursor__inline_0.sal DIRECT",
                  "__cursor__inline_0.id -> hist.id DIRECT",
                  "__cursor__inline_0.sal -> hist.sal TRANSFORM", "p.p_pct -> hist.sal TRANSFORM"}},
        BodyCase{
            "CursorLoopOverADeclaredCursor",
            "oracle",
            "CREATE OR REPLACE PROCEDURE p(p_pct IN NUMBER) IS\n"
            "  CURSOR c_emp IS SELECT id, sal FROM emp;\nBEGIN\n"
            "  FOR r IN c_emp LOOP\n"
            "    INSERT INTO hist (id, sal) VALUES (r.id, r.sal * p_pct);\n"
            "  END LOOP;\nEND;\n/\n",
            {"emp.id -> __cursor_src__c_emp.id DIRECT", "emp.sal -> __cursor_src__c_emp.sal DIRECT",
             "__cursor_src__c_emp.id -> __cursor__c_emp.id DIRECT",
             "__cursor_src__c_emp.sal -> __cursor__c_emp.sal DIRECT",
             "__cursor__c_emp.id -> hist.id DIRECT", "__cursor__c_emp.sal -> hist.sal TRANSFORM",
             "p.p_pct -> hist.sal TRANSFORM"}},
        // Each routine's loop reads its own cursor of the shared name.
        BodyCase{
            "CursorsOfOneNameInTwoRoutines",
            "oracle",
            "CREATE OR REPLACE PROCEDURE p1 IS\n  CURSOR c IS SELECT id FROM a;\nBEGIN\n"
            "  FOR r IN c LOOP\n    INSERT INTO t1 (x) VALUES (r.id);\n  END LOOP;\nEND;\n/\n"
            "CREATE OR REPLACE PROCEDURE p2 IS\n  CURSOR c IS SELECT id FROM b;\nBEGIN\n"
            "  FOR r IN c LOOP\n    INSERT INTO t2 (y) VALUES (r.id);\n  END LOOP;\nEND;\n/\n",
            {"a.id -> __cursor_src__c.id DIRECT", "__cursor_src__c.id -> __cursor__c.id DIRECT",
             "__cursor__c.id -> t1.x DIRECT", "b.id -> __cursor_src__c_2.id DIRECT",
             "__cursor_src__c_2.id -> __cursor__c_2.id DIRECT", "__cursor__c_2.id -> t2.y DIRECT"}},
        // The END LOOP of the inner numeric loop is not the cursor loop's; past the loop the
        // record is no longer the cursor's row.
        BodyCase{"CursorLoopAroundANumericLoop",
                 "oracle",
                 "CREATE OR REPLACE PROCEDURE p IS\nBEGIN\n"
                 "  FOR o IN (SELECT id FROM a) LOOP\n"
                 "    FOR i IN 1 .. 3 LOOP\n      INSERT INTO t1 (x) VALUES (o.id);\n"
                 "    END LOOP;\n    INSERT INTO t2 (y) VALUES (o.id);\n  END LOOP;\n"
                 "  INSERT INTO t3 (z) VALUES (o.id);\nEND;\n/\n",
                 {"a.id -> __cursor_src__inline_0.id DIRECT",
                  "__cursor_src__inline_0.id -> __cursor__inline_0.id DIRECT",
                  "__cursor__inline_0.id -> t1.x DIRECT", "__cursor__inline_0.id -> t2.y DIRECT",
                  "o.id -> t3.z DIRECT"}},
        BodyCase{"ForallOverACollection",
                 "oracle",
                 "CREATE OR REPLACE PROCEDURE p IS\n  l_ids t_ids;\nBEGIN\n"
                 "  SELECT id BULK COLLECT INTO l_ids FROM src;\n"
                 "  FORALL i IN 1 .. l_ids.COUNT INSERT INTO tgt (id) VALUES (l_ids(i));\n"
                 "END;\n/\n",
                 {"src.id -> __bulk_src__l_ids.id DIRECT",
                  "__bulk_src__l_ids.id -> __bulk__l_ids.id DIRECT",
                  "__bulk__l_ids.id -> tgt.id DIRECT"}},
        BodyCase{"ForallOverAParameterCollection",
                 "oracle",
                 "CREATE OR REPLACE PROCEDURE p(p_ids IN t_ids) IS\nBEGIN\n"
                 "  FORALL i IN 1 .. p_ids.COUNT INSERT INTO tgt (id) VALUES (p_ids(i));\n"
                 "END;\n/\n",
                 {"p.p_ids -> tgt.id DIRECT"}},
        // A routine read whole ends where its body does: the query after it reads its own
        // table, not the routine's parameter of that name.
        BodyCase{"RoutineEndsWhereItsBodyEnds",
                 "oracle",
                 "CREATE OR REPLACE PROCEDURE p(v IN NUMBER) IS\n  n NUMBER := 0;\n"
                 "  d DATE := SYSDATE;\nBEGIN\n  INSERT INTO t1 (a, b, c) VALUES (v, n, d);\n"
                 "END;\n/\nSELECT v FROM s2;\n",
                 {"__constants__.0 -> p.n DIRECT", "p.v -> t1.a DIRECT", "p.n -> t1.b DIRECT",
                  "p.d -> t1.c DIRECT", "s2.v -> __result___2.v DIRECT"}},
        BodyCase{"QueriesIntoVariablesKeepTheirRowsApart",
                 "oracle",
                 "CREATE OR REPLACE PROCEDURE p IS\n  v1 NUMBER;\n  v2 NUMBER;\nBEGIN\n"
                 "  SELECT a INTO v1 FROM s1;\n  SELECT a INTO v2 FROM s2;\n"
                 "  INSERT INTO d1 (a) VALUES (v1);\n  INSERT INTO d2 (a) VALUES (v2);\nEND;\n",
                 {"s1.a -> __result___1.a DIRECT", "__result___1.a -> p.v1 DIRECT",
                  "s2.a -> __result___2.a DIRECT", "__result___2.a -> p.v2 DIRECT",
                  "p.v1 -> d1.a DIRECT", "p.v2 -> d2.a DIRECT"}},
        // A cursor's attributes read no column, in a guard or assigned.
        BodyCase{"CursorAttributesReadNoData",
                 "oracle",
                 "CREATE OR REPLACE PROCEDURE p IS\n  CURSOR c IS SELECT a FROM s;\n  v NUMBER;\n"
                 "  n NUMBER;\nBEGIN\n  OPEN c;\n  LOOP\n    FETCH c INTO v;\n"
                 "    EXIT WHEN c%NOTFOUND;\n    INSERT INTO d (a) VALUES (v);\n  END LOOP;\n"
                 "  n := SQL%ROWCOUNT;\n  CLOSE c;\nEND;\n",
                 {"s.a -> __cursor_src__c.a DIRECT", "__cursor_src__c.a -> __cursor__c.a DIRECT",
                  "__cursor__c.a -> p.v DIRECT", "p.v -> d.a DIRECT"}},
        BodyCase{"AnonymousBlockOwnsItsVariables",
                 "oracle",
                 "DECLARE\n  v NUMBER;\nBEGIN\n  SELECT a INTO v FROM s;\n"
                 "  INSERT INTO d (a) VALUES (v);\nEND;\n/\nSELECT v FROM s2;\n",
                 {"s.a -> __result___1_1.a DIRECT", "__result___1_1.a -> __anon_block_1.v DIRECT",
                  "__anon_block_1.v -> d.a DIRECT", "s2.v -> __result___2.v DIRECT"}},
        BodyCase{"FunctionReturnsAVariable",
                 "oracle",
                 "CREATE OR REPLACE FUNCTION f(p_id IN NUMBER) RETURN NUMBER IS\n  v NUMBER;\n"
                 "BEGIN\n  SELECT sal INTO v FROM emp WHERE id = p_id;\n  RETURN v;\nEND;\n/\n",
                 {"emp.sal -> __result___1.sal DIRECT", "__result___1.sal -> f.v DIRECT",
                  "f.p_id -> __result___1.* FILTER", "emp.id -> __result___1.* FILTER",
                  "f.v -> f.__return__ DIRECT"}},
        BodyCase{
            "OpenForRecordsTheQuerysColumns",
            "oracle",
            "CREATE OR REPLACE PROCEDURE q(rc OUT SYS_REFCURSOR) IS\nBEGIN\n"
            "  OPEN rc FOR SELECT id, name FROM dept;\nEND;\n/\n",
            {"dept.id -> __cursor_src__rc.id DIRECT", "dept.name -> __cursor_src__rc.name DIRECT",
             "__cursor_src__rc.id -> __cursor__rc.id DIRECT",
             "__cursor_src__rc.name -> __cursor__rc.name DIRECT"}},
        BodyCase{
            "ExecuteImmediateOfALiteral",
            "oracle",
            "CREATE OR REPLACE PROCEDURE r IS\nBEGIN\n"
            "  EXECUTE IMMEDIATE 'INSERT INTO t2 (a) SELECT a FROM t1 WHERE b = ''x''';\n"
            "END;\n/\n",
            {"t1.a -> __insert_src__.a DIRECT", "__insert_src__.a -> t2.a DIRECT",
             "t1.b -> __insert_src__.* FILTER", "__constants__.'x' -> __insert_src__.* FILTER"}},
        // p1's parameter is out of sight in p2, where employee_id is the table's column.
        BodyCase{"ParameterOfAnotherRoutine",
                 "oracle",
                 "CREATE OR REPLACE PROCEDURE p1(employee_id IN NUMBER) IS\nBEGIN\n"
                 "  UPDATE emp SET sal = 1 WHERE emp_id = employee_id;\nEND;\n/\n"
                 "CREATE OR REPLACE PROCEDURE p2 IS\nBEGIN\n"
                 "  UPDATE employees SET salary = salary * 2 WHERE employee_id = 5;\nEND;\n/\n",
                 {"__constants__.1 -> emp.sal DIRECT", "p1.employee_id -> emp.* FILTER",
                  "emp.emp_id -> emp.* FILTER", "employees.salary -> employees.salary TRANSFORM",
                  "__constants__.2 -> employees.salary TRANSFORM",
                  "employees.employee_id -> employees.* FILTER",
                  "__constants__.5 -> employees.* FILTER"}},
        BodyCase{"ColumnHidesAVariableOfItsName",
                 "oracle",
                 "CREATE TABLE employees (employee_id NUMBER, salary NUMBER);\n"
                 "CREATE OR REPLACE PROCEDURE p1(salary IN NUMBER) IS\nBEGIN\n"
                 "  UPDATE employees SET salary = salary * 2 WHERE employee_id = 5;\nEND;\n/\n",
                 {"employees.salary -> employees.salary TRANSFORM",
                  "__constants__.2 -> employees.salary TRANSFORM",
                  "employees.employee_id -> employees.* FILTER",
                  "__constants__.5 -> employees.* FILTER"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An unnamed parameter is known by its position, so $1 in f is f.$1. An SQL function's query
// passes through __proc__test2._col1 on its way to the result, while a PL/pgSQL RETURN feeds
// __return__ straight from its expression. For the triggers, NEW.id must become sales.orders.id, a
// table that the script names after the function body. The link is the function named in CREATE
// TRIGGER: pairing by position would give audit_fn the table sales.items. RETURN NEW still reads
// the function's own record, written in lower case as audit_fn.new.
INSTANTIATE_TEST_SUITE_P(
    Plpgsql, PlsqlAndPlpgsqlBodies,
    ::testing::Values(
        BodyCase{"PositionalParameter",
                 "postgres",
                 "CREATE FUNCTION f(integer) RETURNS integer AS $$\nDECLARE x integer;\nBEGIN\n"
                 "  x := $1;\n  RETURN x;\nEND;\n$$ LANGUAGE plpgsql;",
                 {"f.$1 -> f.x DIRECT", "f.x -> f.__return__ DIRECT"}},
        // A body quoted with AS '...' is the function's text, and the next function's $$ body
        // is not its own.
        BodyCase{"ReturnFeedsItsOwnFunction",
                 "postgres",
                 "CREATE FUNCTION test2(integer, integer) RETURNS integer AS 'select $1 + $2;' "
                 "LANGUAGE sql;\n"
                 "CREATE FUNCTION test3(x integer) RETURNS integer AS $$\nBEGIN\n"
                 "  RETURN x + 1;\nEND;\n$$ LANGUAGE plpgsql;",
                 {"test3.x -> test3.__return__ TRANSFORM",
                  "__constants__.1 -> test3.__return__ TRANSFORM",
                  "test2.$1 -> __proc__test2._col1 TRANSFORM",
                  "test2.$2 -> __proc__test2._col1 TRANSFORM",
                  "__proc__test2._col1 -> test2.__return__ DIRECT"}},
        // Two trigger functions, their triggers declared in the other order.
        BodyCase{
            "TriggerRowsReadTheTriggersTable",
            "postgres",
            "CREATE FUNCTION audit_fn() RETURNS trigger AS $$\nBEGIN\n"
            "  INSERT INTO orders_audit (order_id) VALUES (NEW.id);\n  RETURN NEW;\nEND;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE FUNCTION audit2_fn() RETURNS trigger AS $$\nBEGIN\n"
            "  INSERT INTO items_audit (item_id) VALUES (NEW.item_no);\n  RETURN NEW;\nEND;\n"
            "$$ LANGUAGE plpgsql;\n"
            "CREATE TRIGGER trg2 AFTER INSERT ON sales.items FOR EACH ROW "
            "EXECUTE FUNCTION audit2_fn();\n"
            "CREATE TRIGGER trg AFTER INSERT ON sales.orders FOR EACH ROW "
            "EXECUTE FUNCTION audit_fn();",
            {"sales.orders.id -> orders_audit.order_id DIRECT",
             "sales.items.item_no -> items_audit.item_id DIRECT", "sales.orders -> trg TRIGGER",
             "sales.items -> trg2 TRIGGER", "audit_fn.new -> audit_fn.__return__ DIRECT",
             "audit2_fn.new -> audit2_fn.__return__ DIRECT"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::lineage::resolver
