CREATE OR REPLACE PROCEDURE load_emp IS
  v_tab VARCHAR2(30) := 'emp_copy';
  CURSOR c_emp IS SELECT id, name FROM emp;
BEGIN
  FOR r IN c_emp LOOP
    INSERT INTO emp_hist (id, name) VALUES (r.id, r.name);
  END LOOP;
  OPEN rc FOR 'SELECT a FROM t WHERE k = :1' USING v_k;
  FETCH rc INTO v_a;
  CLOSE rc;
  EXECUTE IMMEDIATE 'TRUNCATE TABLE ' || v_tab;
  IF v_a > 0 THEN INSERT INTO audit SELECT :v_tab FROM dual; END IF;
  UPDATE emp SET flag = 1;
EXCEPTION
  WHEN OTHERS THEN INSERT INTO errors VALUES (1);
END;
/
