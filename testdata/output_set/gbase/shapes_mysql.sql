INSERT INTO counters (k, v) SELECT k, v FROM staging ON DUPLICATE KEY UPDATE v = counters.v + VALUES(v);
REPLACE INTO cache (k, v) SELECT k, MAX(v) FROM staging GROUP BY k;
UPDATE orders o JOIN customers c ON c.id = o.customer_id SET o.region = c.region WHERE c.region IS NOT NULL;
DELETE o FROM orders o JOIN customers c ON c.id = o.customer_id WHERE c.active = 0;
INSERT INTO names (ids) SELECT GROUP_CONCAT(id ORDER BY id SEPARATOR ',') FROM orders GROUP BY customer_id;
INSERT INTO jt (a) SELECT j.a FROM docs, JSON_TABLE(docs.body, '$[*]' COLUMNS (a INT PATH '$.a')) AS j;
INSERT INTO lat (id, n) SELECT c.id, x.n FROM customers c, LATERAL (SELECT COUNT(*) AS n FROM orders o WHERE o.customer_id = c.id) x;
SELECT SQL_CALC_FOUND_ROWS id FROM orders LIMIT 10, 5;
CREATE TABLE t_like LIKE orders;
INSERT INTO t_set SET a = 1, b = (SELECT MAX(id) FROM orders);
DELIMITER $$
CREATE PROCEDURE load_totals(IN p_region VARCHAR(20), OUT p_n INT)
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE v_id INT;
  DECLARE cur CURSOR FOR SELECT id FROM orders WHERE region = p_region;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  OPEN cur;
  read_loop: LOOP
    FETCH cur INTO v_id;
    IF done THEN LEAVE read_loop; END IF;
    INSERT INTO order_copy (id) VALUES (v_id);
  END LOOP;
  CLOSE cur;
  SELECT COUNT(*) INTO p_n FROM order_copy;
  SET @s = CONCAT('INSERT INTO dyn (id) SELECT id FROM orders WHERE region = ''', p_region, '''');
  PREPARE stmt FROM @s;
  EXECUTE stmt;
  DEALLOCATE PREPARE stmt;
END$$
CREATE FUNCTION f_total(p INT) RETURNS DECIMAL(10,2) DETERMINISTIC
BEGIN
  DECLARE v DECIMAL(10,2);
  SELECT SUM(amount) INTO v FROM orders WHERE customer_id = p;
  RETURN v;
END$$
CREATE TRIGGER trg_bi BEFORE INSERT ON orders FOR EACH ROW
BEGIN
  INSERT INTO order_audit (id, amount) VALUES (NEW.id, NEW.amount);
END$$
DELIMITER ;
CALL load_totals('east', @n);
