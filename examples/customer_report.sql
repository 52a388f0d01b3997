-- dialect: mysql
-- Order totals per customer for the account managers' weekly report.
WITH order_totals AS (
  SELECT o.customer_id,
         SUM(o.amount) AS total_amount,
         COUNT(*) AS order_count
  FROM shop.orders AS o
  GROUP BY o.customer_id
)
SELECT c.id AS customer_id,
       CONCAT(c.first_name, ' ', c.last_name) AS customer_name,
       UPPER(c.country) AS country,
       t.total_amount,
       t.order_count
FROM shop.customers AS c
JOIN order_totals AS t ON t.customer_id = c.id;
