select 1;
SELECT x, y + 1 AS z FROM t1;
INSERT INTO t2 (a, b) SELECT x, y + 1 FROM t1;
SELECT key, value FROM t;
INSERT INTO g SELECT a FROM s;
SELECT a
FROM t;SELECT b FROM u;
SELECT a
FROM t;
SELECT b FROM u;
SELECT 1;
-- café
INSERT INTO d SELECT a FROM t;
INSERT INTO d SELECT a FROM t;
SELECT a FROM t;
SELECT b FROM u;
INSERT INTO warehouse.customer_order_summaries (customer_identifier, lifetime_value) SELECT o.customer_identifier, SUM(o.amount_in_cents) / 100.0 FROM sales.orders o GROUP BY o.customer_identifier;
