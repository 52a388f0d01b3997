INSERT INTO pv (region, y2023, y2024)
SELECT * FROM (SELECT region, yr, amount FROM sales) PIVOT (SUM(amount) FOR yr IN (2023 AS y2023, 2024 AS y2024));
INSERT INTO unpv (region, yr, amount)
SELECT region, yr, amount FROM wide UNPIVOT (amount FOR yr IN (y2023 AS 2023, y2024 AS 2024));
MERGE INTO target t USING (SELECT id, val FROM source) s ON (t.id = s.id)
WHEN MATCHED THEN UPDATE SET t.val = s.val DELETE WHERE t.val IS NULL
WHEN NOT MATCHED THEN INSERT (id, val) VALUES (s.id, s.val);
INSERT INTO hier (id, lvl, path)
SELECT id, LEVEL, SYS_CONNECT_BY_PATH(name, '/') FROM emp START WITH mgr IS NULL CONNECT BY PRIOR id = mgr;
INSERT ALL INTO t1 (a) VALUES (x) INTO t2 (b) VALUES (y) SELECT x, y FROM src;
INSERT FIRST WHEN x > 0 THEN INTO pos (v) VALUES (x) ELSE INTO neg (v) VALUES (x) SELECT x FROM src;
SELECT e.id, d.name FROM emp e, dept d WHERE e.dept_id = d.id(+);
INSERT INTO lat (id, n) SELECT d.id, x.n FROM dept d, LATERAL (SELECT COUNT(*) n FROM emp e WHERE e.dept_id = d.id) x;
CREATE OR REPLACE PACKAGE BODY pkg AS
  PROCEDURE load(p_day IN DATE) IS
    CURSOR c IS SELECT id, amount FROM orders WHERE created = p_day;
    v_total NUMBER;
  BEGIN
    SELECT SUM(amount) INTO v_total FROM orders WHERE created = p_day;
    FOR r IN c LOOP
      INSERT INTO order_copy (id, amount) VALUES (r.id, r.amount);
    END LOOP;
    EXECUTE IMMEDIATE 'INSERT INTO dyn (id) SELECT id FROM orders';
    INSERT INTO totals (day, total) VALUES (p_day, v_total);
  END load;
END pkg;
/
CREATE OR REPLACE TRIGGER trg_emp BEFORE UPDATE ON emp FOR EACH ROW
BEGIN
  INSERT INTO emp_audit (id, old_sal, new_sal) VALUES (:OLD.id, :OLD.salary, :NEW.salary);
END;
/
BEGIN
  FOR r IN (SELECT id FROM emp) LOOP
    UPDATE emp SET salary = salary * 1.1 WHERE id = r.id;
  END LOOP;
END;
/
SELECT LISTAGG(name, ',') WITHIN GROUP (ORDER BY name) FROM emp;
SELECT * FROM emp FETCH FIRST 5 ROWS ONLY;
