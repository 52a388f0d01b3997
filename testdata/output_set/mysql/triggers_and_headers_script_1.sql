DELIMITER //
CREATE TRIGGER trg_hist AFTER UPDATE ON orders FOR EACH ROW
BEGIN
  INSERT INTO orders_hist (id, old_amount, new_amount)
  VALUES (OLD.id, OLD.amount, NEW.amount);
  UPDATE stock SET reserved = reserved - OLD.qty WHERE product_id = OLD.product_id;
END //
DELIMITER ;
