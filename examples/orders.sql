-- dialect: postgres
-- Daily revenue per customer, rebuilt from the raw order lines.
CREATE TABLE mart.daily_revenue AS
SELECT o.customer_id,
       CAST(o.ordered_at AS DATE) AS order_day,
       SUM(l.quantity * l.unit_price) AS revenue,
       COUNT(DISTINCT o.order_id) AS orders
FROM raw.orders AS o
JOIN raw.order_lines AS l ON l.order_id = o.order_id
WHERE o.status <> 'cancelled'
GROUP BY o.customer_id, CAST(o.ordered_at AS DATE);

INSERT INTO mart.top_customers (customer_id, revenue)
SELECT customer_id, SUM(revenue)
FROM mart.daily_revenue
GROUP BY customer_id
HAVING SUM(revenue) > 1000;
