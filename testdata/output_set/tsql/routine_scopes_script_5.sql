CREATE FUNCTION dbo.recent (@days INT)
RETURNS @r TABLE (order_id INT, order_total MONEY) AS
BEGIN
  INSERT INTO @r (order_id, order_total) SELECT o.id, o.amount FROM sales.orders o;
  RETURN;
END
GO
INSERT INTO rpt.recent (id, total) SELECT r.order_id, r.order_total FROM dbo.recent(7) r;
