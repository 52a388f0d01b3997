SET SERVEROUTPUT ON SIZE UNLIMITED
SET ECHO OFF
SPOOL load.log
PROMPT Creating the staging table
WHENEVER SQLERROR EXIT SQL.SQLCODE
CREATE TABLE stg_orders (id NUMBER, amount NUMBER(10,2), status VARCHAR2(10));
COLUMN amount FORMAT 999,999.99
INSERT INTO stg_orders (id, amount, status)
SELECT o.id, o.qty * p.price, 'NEW'
  FROM orders o, products p
 WHERE o.pid = p.id(+);
/
CREATE OR REPLACE PROCEDURE load_orders(p_status IN VARCHAR2) IS
  CURSOR c_orders IS SELECT id, amount FROM stg_orders WHERE status = p_status;
  v_total NUMBER := 0;
BEGIN
  FOR r IN c_orders LOOP
    INSERT INTO fact_orders (id, amount) VALUES (r.id, r.amount);
    v_total := v_total + r.amount;
  END LOOP;
  FOR s IN (SELECT id FROM stg_orders WHERE amount IS NULL) LOOP
    DELETE FROM fact_orders WHERE id = s.id;
  END LOOP;
  IF v_total > 0 THEN
    UPDATE load_log SET total = v_total WHERE status = p_status;
  END IF;
END load_orders;
/
SHOW ERRORS
DECLARE
  CURSOR c IS SELECT id FROM fact_orders;
  v_id NUMBER;
BEGIN
  OPEN c;
  LOOP
    FETCH c INTO v_id;
    EXIT WHEN c%NOTFOUND;
    UPDATE fact_orders SET amount = amount * 2 WHERE id = v_id;
  END LOOP;
  CLOSE c;
END;
/
CREATE OR REPLACE VIEW v_orders AS SELECT id, amount FROM fact_orders WHERE amount IS NOT NULL;
EXIT;
/
