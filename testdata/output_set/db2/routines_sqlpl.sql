CREATE OR REPLACE PROCEDURE load_totals (IN p_day DATE, OUT p_n INTEGER)
LANGUAGE SQL
BEGIN
  DECLARE v_total DECIMAL(12,2) DEFAULT 0;
  DECLARE SQLSTATE CHAR(5);
  DECLARE c1 CURSOR WITH RETURN FOR SELECT id, amount FROM orders WHERE created = p_day;
  SELECT SUM(amount) INTO v_total FROM orders WHERE created = p_day;
  INSERT INTO daily_totals (day, total) VALUES (p_day, v_total);
  FOR r AS SELECT id, amount FROM orders WHERE created = p_day DO
    INSERT INTO order_copy (id, amount) VALUES (r.id, r.amount);
  END FOR;
  SET p_n = (SELECT COUNT(*) FROM order_copy);
  OPEN c1;
END@
MERGE INTO target t USING (SELECT id, val FROM source) s ON t.id = s.id
WHEN MATCHED THEN UPDATE SET t.val = s.val
WHEN NOT MATCHED THEN INSERT (id, val) VALUES (s.id, s.val)@
SELECT id FROM orders FETCH FIRST 10 ROWS ONLY WITH UR@
