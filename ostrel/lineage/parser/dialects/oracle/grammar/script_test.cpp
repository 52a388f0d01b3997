/*
 * Feeds a long Oracle script to the "customoracle" dialect one statement at a time and checks a
 * characteristic piece of each tree. The script is a table of pairs, statement and expected text,
 * and a single test walks through it. Every statement is parsed by a call of its own, so END IF or
 * ELSE has to be understood without the IF that came before. The dialect must be registered before
 * the first parse, which the test does itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

// An Oracle script of DDL and PL/SQL units, one statement a line as the Oracle adapter hands
// them over, each with a piece of the tree it must give ("null": no statement).
const std::vector<std::pair<std::string, std::string>>& oracle_script() {
  // Each expected text is searched for inside the dump, so it may start in the middle of a node
  // and leave brackets open; it only has to be long enough to show the point of its statement. For
  // the REF column, the piece runs on into quantity_on_hand to show that SCOPE IS warehouse_tab
  // was passed over. Guards keep their tokens joined by spaces, without the THEN: v_rec.total >
  // 100 is expected as "v_rec . total > 100", and c_totals%NOTFOUND as "c_totals % NOTFOUND".
  // Statements carry no closing semicolon.
  static const std::vector<std::pair<std::string, std::string>> script = {
      {"CREATE OR REPLACE TYPE address_t AS OBJECT (street VARCHAR2(80), city VARCHAR2(40), zip "
       "VARCHAR2(10))",
       R"(kind="TYPE", expression=Schema(expressions=[ColumnDef(this=Identifier(this="street"))"},
      {"CREATE OR REPLACE TYPE phone_list_t AS TABLE OF VARCHAR2(20)",
       R"(kind="TYPE", expression=DataType(this="VARCHAR")"},
      {"CREATE TYPE score_arr_t AS VARRAY(12) OF NUMBER(5, 2)",
       R"(kind="TYPE", expression=DataType(this="DECIMAL")"},
      {"CREATE TYPE warehouse_typ AS OBJECT (warehouse_id NUMBER, warehouse_name VARCHAR2(35))",
       R"(Create(this=Table(this=Identifier(this="warehouse_typ")), kind="TYPE")"},
      {"CREATE TABLE warehouse_tab OF warehouse_typ (PRIMARY KEY (warehouse_id))",
       R"(expressions=[PrimaryKey(expressions=[Identifier(this="warehouse_id")])"},
      {"CREATE TABLE customers (customer_id NUMBER(10) NOT NULL, name VARCHAR2(100), address "
       "address_t, phones phone_list_t, CONSTRAINT customers_pk PRIMARY KEY (customer_id)) NESTED "
       "TABLE phones STORE AS customer_phones RETURN AS LOCATOR",
       R"(NestedTableProperty(this=Column(this=Identifier(this="phones"))))"},
      {"CREATE TABLE inventories (product_id NUMBER(6), warehouse REF warehouse_typ SCOPE IS "
       "warehouse_tab, quantity_on_hand NUMBER(8) NOT NULL)",
       R"(ColumnDef(this=Identifier(this="warehouse"), kind=DataType(this="USERDEFINED", kind="warehouse_typ")), ColumnDef(this=Identifier(this="quantity_on_hand"))"},
      {"CREATE DOMAIN email_d AS VARCHAR2(254) CONSTRAINT email_chk CHECK (REGEXP_LIKE(email_d, "
       "'^[^@]+@[^@]+$')) ENABLE DISPLAY LOWER(email_d)",
       R"(kind="DOMAIN", expression=DataType(this="VARCHAR")"},
      {"CREATE MATERIALIZED VIEW sales_mv BUILD IMMEDIATE REFRESH FAST ON COMMIT ENABLE QUERY "
       "REWRITE AS SELECT customer_id, SUM(amount) AS total FROM orders GROUP BY customer_id",
       R"(kind="VIEW", expression=Select(expressions=[Column(this=Identifier(this="customer_id"))"},
      {"CREATE MATERIALIZED VIEW daily_mv REFRESH COMPLETE START WITH SYSDATE NEXT SYSDATE + 1 AS "
       "WITH d AS (SELECT TRUNC(order_date) AS day, amount FROM orders) SELECT day, SUM(amount) AS "
       "total FROM d GROUP BY day",
       R"(kind="VIEW", expression=Select(with_=With()"},
      {"CREATE MATERIALIZED VIEW LOG ON orders WITH ROWID", R"(Command(this="CREATE")"},
      {"CREATE MATERIALIZED ZONEMAP orders_zmap ON orders (customer_id, order_date)",
       R"(Create(this=Table(this=Identifier(this="orders_zmap")), kind="VIEW", properties=Properties(expressions=[MaterializedProperty()])))"},
      {"CREATE OR REPLACE VIEW active_customers AS SELECT customer_id, name FROM customers WHERE "
       "name IS NOT NULL WITH READ ONLY",
       R"(options=[QueryOption(this=Var(this="WITH READ ONLY"))])"},
      {"CREATE OR REPLACE PROCEDURE load_order_totals (p_day IN DATE) IS",
       R"(kind="PROCEDURE", replace=true))"},
      {"CURSOR c_orders (p_from DATE DEFAULT SYSDATE) IS SELECT customer_id, amount FROM orders "
       "WHERE order_date >= p_from",
       R"(CursorDef(this=Identifier(this="c_orders"), expression=Select()"},
      {"CURSOR c_totals IS SELECT customer_id, SUM(amount) AS total FROM orders GROUP BY "
       "customer_id",
       R"(CursorDef(this=Identifier(this="c_totals"))"},
      {"BEGIN", "Transaction()"},
      {"OPEN c_orders", "OPEN"},
      {"FETCH c_orders BULK COLLECT INTO v_ids, v_amounts LIMIT 500",
       R"(CursorFetch(this=Identifier(this="c_orders"), variables=[Parameter(this="v_ids"), Parameter(this="v_amounts")]))"},
      {"FORALL i IN 1 .. v_ids.COUNT INSERT INTO order_totals (customer_id, total) VALUES "
       "(v_ids(i), v_amounts(i))",
       R"(Insert(this=Schema(this=Table(this=Identifier(this="order_totals")))"},
      {"FORALL i IN 1 .. v_ids.COUNT UPDATE customers SET last_order = p_day WHERE customer_id = "
       "v_ids(i)",
       R"(Update(this=Table(this=Identifier(this="customers")))"},
      {"CLOSE c_orders", "CLOSE"},
      {"FETCH c_totals INTO v_rec.customer_id, v_rec.total",
       R"(variables=[Parameter(this="v_rec.customer_id"), Parameter(this="v_rec.total")])"},
      {"IF v_rec.total > 1000 AND v_status = 'A' THEN",
       R"(Condition(this=Literal(this="v_rec . total > 1000 AND v_status = 'A'", is_string=true)))"},
      {"UPDATE customers SET tier = 'GOLD' WHERE customer_id = v_rec.customer_id",
       R"(Literal(this="GOLD", is_string=true))"},
      {"ELSIF v_rec.total > 100 THEN", R"(Condition(this=Literal(this="v_rec . total > 100")"},
      {"ELSE", "null"},
      {"UPDATE customers SET tier = 'BRONZE' WHERE customer_id = v_rec.customer_id",
       R"(Literal(this="BRONZE", is_string=true))"},
      {"END IF", "null"},
      {"LOOP", "LOOP"},
      {"FETCH c_totals INTO v_id, v_total", R"(CursorFetch(this=Identifier(this="c_totals"))"},
      {"EXIT WHEN c_totals%NOTFOUND", R"(Condition(this=Literal(this="c_totals % NOTFOUND")"},
      {"MERGE INTO order_totals t USING (SELECT v_id AS customer_id, v_total AS total FROM dual) s "
       "ON (t.customer_id = s.customer_id) WHEN MATCHED THEN UPDATE SET t.total = s.total WHEN NOT "
       "MATCHED THEN INSERT (customer_id, total) VALUES (s.customer_id, s.total)",
       "Merge("},
      {"END LOOP", "null"},
      {"EXECUTE IMMEDIATE 'TRUNCATE TABLE staging_orders'", "null"},
      {"COMMIT", "Commit()"},
      {"EXCEPTION WHEN NO_DATA_FOUND THEN NULL", "null"},
      {"END load_order_totals", "null"},
      {"CREATE OR REPLACE FUNCTION order_total (p_id IN NUMBER) RETURN NUMBER IS",
       R"(kind="FUNCTION", replace=true))"},
      {"SELECT SUM(amount) INTO v_total FROM orders WHERE customer_id = p_id",
       R"(into=Into(this=Table(this=Identifier(this="v_total"))))"},
      {"SELECT TO_DATE(raw_date DEFAULT NULL ON CONVERSION ERROR, 'YYYY-MM-DD') AS d, "
       "JSON_VALUE(payload, '$.id' RETURNING VARCHAR2(20)) AS ext_id FROM staging_orders",
       R"(alias=Identifier(this="ext_id"))], from_=From(this=Table(this=Identifier(this="staging_orders"))))"},
      {"SELECT country, s, extra FROM (SELECT country, sales s FROM sales_view) MODEL DIMENSION BY "
       "(country) MEASURES (s, 0 extra) RULES (s['x'] = 1) ORDER BY country",
       R"(Alias(this=Literal(this="0"), alias=Identifier(this="extra"))"},
      {"SELECT customer_id, total FROM order_totals ORDER BY total DESC FETCH APPROX FIRST 10 ROWS "
       "ONLY",
       R"(limit=Fetch(direction="FIRST", count=Literal(this="10"))"},
  };
  // Returned by reference to a static, so the pairs bound in the test's loop stay valid and the
  // table is built only once.
  return script;
}

// Goes through the whole script in one test, with two kinds of check. The ASSERT macros guard what
// the following lines depend on and leave the test at the first failure. The final EXPECT only
// records a mismatch, so one run can list several statements whose trees differ. To cover a new
// construct, add a pair to the script; the loop needs no change.
TEST(CustomOracleScriptTest, DdlAndPlsqlUnitsParseStatementByStatement) {
  // Comes before the loop because sqlkit::parse finds the dialect by its name. There is no fixture
  // here to do it.
  register_oracle_dialect();
  for (const auto& [statement, expected] : oracle_script()) {
    // Declared outside the macro, since ASSERT_NO_THROW runs its statement in a block of its own
    // and the result is needed afterwards. It is new in each round, so nothing is left over from
    // the statement before.
    sqlkit::ParseResult parsed;
    // RAISE: any error of the grammar fails the statement; a fall-back to Command is no error.
    ASSERT_NO_THROW(parsed = sqlkit::parse(statement, "customoracle", sqlkit::ErrorLevel::RAISE))
        << statement;
    // One text must give exactly one entry, even where it yields no statement: ELSE, END LOOP and
    // EXECUTE IMMEDIATE count as one entry that is null. The check also protects front() below,
    // which is undefined on an empty vector.
    ASSERT_EQ(parsed.statements.size(), 1u) << statement;
    // A borrowed pointer into the parse result, used only within this round of the loop while
    // parsed is alive.
    const sqlkit::Expr* tree = parsed.statements.front();
    // A null entry has no dump() to call, so it is turned into the word "null", the same text the
    // script uses for statements such as END IF. That way both outcomes go through the one
    // comparison below.
    const std::string dump = tree == nullptr ? "null" : tree->dump();
    // npos means that the piece was not found. On failure the message prints the statement and, on
    // the next line, its full dump, from which the expected piece can be corrected after a
    // deliberate change of the tree's form.
    EXPECT_NE(dump.find(expected), std::string::npos) << statement << "\n" << dump;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
