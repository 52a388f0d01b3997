// A GaussDB script of DDL and procedures, parsed whole as a batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

// The sql delimiter lets the text contain quotes and parentheses freely. The order of the
// statements matters to the tests: the first six must be CREATE statements (four tables, the
// function and the first procedure), and the node list below relies on constructs that appear in
// the script, such as the retry label and the loops over r and o.
constexpr const char* kScript = R"sql(
CREATE TABLE sales (
  id BIGINT NOT NULL,
  region VARCHAR(20),
  sold_at DATE,
  amount NUMERIC(12, 2),
  PARTIAL CLUSTER KEY (id, sold_at)
) TABLESPACE ts_sales ENABLE ROW MOVEMENT DISTRIBUTE BY HASH (id)
PARTITION BY RANGE (sold_at) INTERVAL ('1 month')
(
  PARTITION p2023 VALUES LESS THAN ('2024-01-01'),
  PARTITION pmax VALUES LESS THAN (MAXVALUE)
);

CREATE TABLE orders (order_id INT, region VARCHAR(10), status INT)
DISTRIBUTE BY LIST (region)
PARTITION BY LIST (region) SUBPARTITION BY HASH (order_id)
(
  PARTITION p_north VALUES ('N', 'NE') (SUBPARTITION sp_n1, SUBPARTITION sp_n2),
  PARTITION p_south VALUES IN ('S') (SUBPARTITION sp_s1)
);

CREATE TABLE events (id INT, ts INT) DISTRIBUTE BY REPLICATION
PARTITION BY RANGE (ts) (PARTITION p1 START (0) END (1000) EVERY (100));

CREATE TABLE dims (k INT) DISTRIBUTE BY ROUNDROBIN PARTITION BY HASH (k) (PARTITION h1, PARTITION h2);

CREATE OR REPLACE FUNCTION region_total(p_region VARCHAR) RETURNS NUMERIC
NOT SHIPPABLE COST 100 SECURITY DEFINER
AS 'SELECT sum(amount) FROM sales WHERE region = p_region' LANGUAGE sql;

CREATE OR REPLACE PROCEDURE refresh_sales(p_region IN VARCHAR, p_rows INOUT INT) AS
  v_total NUMERIC;
  CURSOR c_sales (p_r VARCHAR) IS SELECT id, amount FROM sales WHERE region = p_r;
  PROCEDURE log_it(p_msg VARCHAR) IS
  BEGIN
    INSERT INTO audit_log (msg) VALUES (p_msg);
  END log_it;
BEGIN
  FOR r IN c_sales(p_region) LOOP
    UPDATE sales SET amount = r.amount * 2 WHERE id = r.id;
    FOR i IN 1..3 LOOP
      v_total := v_total + i;
    END LOOP;
  END LOOP;
  EXECUTE IMMEDIATE 'DELETE FROM sales_stage WHERE region = :1' USING p_region;
  <<retry>>
  SELECT count(*) INTO p_rows FROM sales WHERE region = p_region;
  GOTO retry;
  log_it('refreshed ' || p_region);
END;

CREATE OR REPLACE PROCEDURE copy_orders() AS
BEGIN
  FOR o IN (SELECT order_id, status FROM orders WHERE status = 1) LOOP
    INSERT INTO orders_done (order_id) VALUES (o.order_id);
  END LOOP;
  FOR d IN EXECUTE 'SELECT k FROM dims WHERE k > :1' USING 10 LOOP
    INSERT INTO dims_copy VALUES (d.k);
  END LOOP;
END;

DECLARE c_big CURSOR WITH HOLD FOR SELECT id FROM sales WHERE amount > 100;
FETCH NEXT FROM c_big INTO v_id;
CLOSE c_big;

INSERT WHEN amount > 100 THEN INTO big_sales ELSE INTO small_sales SELECT * FROM sales;
RENAME TABLE sales_stage TO sales_stage_old;
EXPLAIN (COSTS off) SELECT region, RATIO_TO_REPORT(amount) OVER () FROM sales;
CALL refresh_sales(p_region => 'N', p_rows => 0);
)sql";

// Parses the script three times: to collect dumps and diagnostics, to prove that nothing is
// raised, and to read the statement classes.
TEST(GaussDBScriptTest, DdlAndProceduresParseWithoutErrors) {
  std::vector<std::string> diagnostics;
  std::vector<std::string> statements = gaussdb_test::dumps(kScript, &diagnostics);
  for (const std::string& line : diagnostics) {
    // Falling back to a command is a warning; nothing else may be reported.
    EXPECT_NE(line.find("Falling back to parsing as a 'Command'"), std::string::npos) << line;
  }
  // At level RAISE a syntax error becomes an exception, so this catches errors independently of
  // the wording of the diagnostics tested above.
  EXPECT_NO_THROW(sqlkit::parse(kScript, "customgaussdb", sqlkit::ErrorLevel::RAISE));

  std::vector<std::string> kinds;
  for (const sqlkit::Expr* statement : gaussdb_test::parse(kScript).statements) {
    kinds.emplace_back(statement == nullptr ? "null" : statement->cls()->name());
  }
  // Each CREATE PROCEDURE's block takes the statements after it, as sqlkit's block parse does.
  ASSERT_GE(kinds.size(), 6u);
  // Only the leading six are pinned. The sixth is the first procedure, and how the later
  // statements are grouped is left open, which is why the size check above asks for at least six.
  EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 6),
            (std::vector<std::string>{"Create", "Create", "Create", "Create", "Create", "Create"}));

  // Joins the dumps so that a node is found whether it is a statement of its own or sits inside a
  // procedure's block. The newline keeps a match from running across two dumps.
  const std::string whole = [&] {
    std::string out;
    for (const std::string& s : statements) out += s + "\n";
    return out;
  }();
  // These are substrings, and they prove presence, not number or position. The open parenthesis in
  // "Alter(" matters, because without it "AlterRename" would satisfy the search as well.
  for (const char* node : {"PartitionByRangeProperty",
                           "PartitionByListProperty",
                           "PartitionByHashProperty",
                           "PartitionRangeStartEnd",
                           "DistributedByProperty(expressions=[Identifier(this=\"id\")], "
                           "kind=\"HASH\")",
                           "TableSpaceProperty",
                           "RowMovementProperty",
                           "PartialClusterKey",
                           "NestedSubprogram",
                           "CursorDef",
                           "ForLoop(this=Identifier(this=\"r\")",
                           "ForLoop(this=Identifier(this=\"o\")",
                           "dynamic_sql=true",
                           "ExecuteImmediate",
                           "Label(this=Identifier(this=\"retry\"))",
                           "Goto(this=Identifier(this=\"retry\"))",
                           "CursorFetch",
                           "MultitableInserts",
                           "Alter(",
                           "Explain(",
                           "RatioToReport",
                           "Call("}) {
    EXPECT_NE(whole.find(node), std::string::npos) << node;
  }
}

// Every rule ends on unexpected tokens and at the end of the text: each prefix of the script
// parses to an end (TokenError for a prefix that cuts a literal open is the tokenizer's).
TEST(GaussDBScriptTest, EveryPrefixParsesToAnEnd) {
  // This test calls sqlkit::parse by dialect name without going through a gaussdb_test helper
  // first, so it registers the dialect itself and does not depend on another test having run.
  register_gaussdb_dialect();
  const std::string script = kScript;
  size_t parsed = 0;
  // A step of three tries about a third of the prefixes, beginning with the empty one, to limit
  // the run time. A rule that never finishes would show up as a test that hangs.
  for (size_t length = 0; length <= script.size(); length += 3) {
    try {
      // IGNORE lets broken syntax pass, since an unfinished statement is the normal case here.
      // Only TokenError is caught, so another exception type still fails the test.
      sqlkit::parse(std::string_view(script).substr(0, length), "customgaussdb",
                    sqlkit::ErrorLevel::IGNORE);
      ++parsed;
    } catch (const sqlkit::TokenError&) {
    }
  }
  // Guards against a loop that passes because nearly every prefix was thrown out by the tokenizer.
  // For 3000 characters, 1001 prefixes are tried and more than 500 must get through.
  EXPECT_GT(parsed, script.size() / 6);
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
