CREATE OR REPLACE PROCEDURE p1 IS
  total NUMBER;
BEGIN
  SELECT SUM(order_amount) INTO total FROM sales.orders;
  INSERT INTO kpi.daily_orders(total_amount) VALUES (total);
END;
/
CREATE OR REPLACE PROCEDURE p2 IS
  total NUMBER;
BEGIN
  SELECT SUM(return_amount) INTO total FROM sales.returns;
  INSERT INTO kpi.daily_returns(total_amount) VALUES (total);
END;
/
