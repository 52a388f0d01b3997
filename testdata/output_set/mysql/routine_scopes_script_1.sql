DELIMITER //
CREATE PROCEDURE p1()
BEGIN
  DECLARE total DECIMAL(10,2);
  SELECT SUM(order_amount) INTO total FROM orders;
  INSERT INTO daily_orders(total_amount) VALUES (total);
END //
CREATE PROCEDURE p2()
BEGIN
  DECLARE total DECIMAL(10,2);
  SELECT SUM(return_amount) INTO total FROM returns;
  INSERT INTO daily_returns(total_amount) VALUES (total);
END //
DELIMITER ;
