CREATE PROCEDURE load_totals(p_day DATE)
  DEFINE v_total DECIMAL(12,2);
  SELECT SUM(amount) INTO v_total FROM orders WHERE created = p_day;
  INSERT INTO daily_totals (day, total) VALUES (p_day, v_total);
  FOREACH SELECT id INTO v_id FROM orders WHERE created = p_day
    INSERT INTO order_copy (id) VALUES (v_id);
  END FOREACH;
END PROCEDURE;
SELECT FIRST 5 id, amount FROM orders ORDER BY amount DESC;
INSERT INTO t2 (a) SELECT a FROM t1 WHERE a MATCHES 'x*';
