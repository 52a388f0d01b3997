CREATE TABLE orders (id INT, customer_id INT, amount DECIMAL(10,2), created DATE, status VARCHAR(10));
CREATE TABLE customers (id INT, name VARCHAR(50), region VARCHAR(20));
INSERT INTO order_facts (order_id, customer_name, region, amount)
SELECT o.id, c.name, c.region, o.amount FROM orders o JOIN customers c ON c.id = o.customer_id WHERE o.status = 'done';
INSERT INTO region_totals (region, total, n)
SELECT c.region, SUM(o.amount), COUNT(*) FROM orders o LEFT JOIN customers c ON c.id = o.customer_id GROUP BY c.region HAVING SUM(o.amount) > 10;
WITH recent AS (SELECT customer_id, amount FROM orders WHERE created > DATE '2024-01-01'),
     ranked AS (SELECT customer_id, amount, ROW_NUMBER() OVER (PARTITION BY customer_id ORDER BY amount DESC) AS rn FROM recent)
INSERT INTO top_orders (customer_id, amount) SELECT customer_id, amount FROM ranked WHERE rn = 1;
INSERT INTO all_ids (id) SELECT id FROM orders UNION SELECT id FROM customers EXCEPT SELECT customer_id FROM orders;
INSERT INTO both_ids (id) SELECT id FROM orders INTERSECT SELECT customer_id FROM orders;
CREATE VIEW v_customer AS SELECT c.id, c.name, (SELECT MAX(amount) FROM orders o WHERE o.customer_id = c.id) AS best,
  CASE WHEN c.region IS NULL THEN 'none' ELSE UPPER(c.region) END AS region FROM customers c;
UPDATE customers SET region = (SELECT MAX(status) FROM orders WHERE orders.customer_id = customers.id) WHERE id > 0;
DELETE FROM orders WHERE customer_id IN (SELECT id FROM customers WHERE region = 'x');
CREATE TABLE t_copy AS SELECT id, amount * 2 AS doubled, SUM(amount) OVER (ORDER BY created ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) AS running FROM orders;
SELECT o.*, c.name FROM orders o CROSS JOIN customers c;
SELECT x.id FROM (SELECT id FROM (SELECT id FROM orders) a) x;
INSERT INTO amounts (v) SELECT COALESCE(amount, 0) + LENGTH(status) FROM orders;
