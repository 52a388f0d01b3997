CREATE PROCEDURE p1 AS
BEGIN
  DECLARE @total money;
  SELECT @total = SUM(order_amount) FROM sales.orders;
  INSERT INTO kpi.daily_orders(total_amount) VALUES (@total);
END
GO
CREATE PROCEDURE p2 AS
BEGIN
  DECLARE @total money;
  SELECT @total = SUM(return_amount) FROM sales.returns;
  INSERT INTO kpi.daily_returns(total_amount) VALUES (@total);
END
GO
