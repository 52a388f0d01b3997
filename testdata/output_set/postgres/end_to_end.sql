INSERT INTO sales_by_region (region, total) SELECT c.region, SUM(o.amount) AS total FROM orders o JOIN customers c ON o.customer_id = c.id GROUP BY c.region;
CREATE VIEW big_orders AS SELECT o.id, o.amount - o.discount AS net FROM orders o WHERE o.amount > 100;
TABLE orders (;
UPDATE customers SET region = s.region FROM staging s WHERE customers.id = s.customer_id;
