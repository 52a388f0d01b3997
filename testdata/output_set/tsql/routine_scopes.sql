CREATE PROCEDURE p @customer_id INT AS
INSERT INTO a(customer_id) SELECT customer_id FROM crm.customer
GO
CREATE PROCEDURE q @customer_id INT AS
INSERT INTO b(customer_id) VALUES (@customer_id)
GO
GO
CREATE FUNCTION dbo.recent (@days INT) RETURNS TABLE AS RETURN
  SELECT o.id AS order_id, o.amount AS order_total FROM sales.orders o;
GO
INSERT INTO rpt.recent (id, total, tag) SELECT r.order_id, r.order_total, 'x' FROM dbo.recent(7) r;
GO
CREATE PROCEDURE p
