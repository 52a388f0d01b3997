CREATE FUNCTION p1() RETURNS void AS $$
DECLARE total numeric;
BEGIN
  SELECT SUM(order_amount) INTO total FROM sales.orders;
  INSERT INTO kpi.daily_orders(total_amount) VALUES (total);
END;
$$ LANGUAGE plpgsql;
CREATE FUNCTION p2() RETURNS void AS $$
DECLARE total numeric;
BEGIN
  SELECT SUM(return_amount) INTO total FROM sales.returns;
  INSERT INTO kpi.daily_returns(total_amount) VALUES (total);
END;
$$ LANGUAGE plpgsql;
