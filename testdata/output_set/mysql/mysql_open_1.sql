-- nightly load
DELIMITER $$
CREATE TRIGGER trg BEFORE INSERT ON orders FOR EACH ROW
BEGIN
  SET NEW.total = NEW.qty * NEW.price;
END $$
DELIMITER ;
INSERT INTO dw.orders SELECT id, qty FROM orders; -- copy
# done
SELECT 'a -- b' AS s FROM dual;
