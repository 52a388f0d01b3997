CREATE OR REPLACE PROCEDURE p(p_pct IN NUMBER) IS
  CURSOR c_emp IS SELECT id, sal FROM emp;
BEGIN
  FOR r IN c_emp LOOP
    INSERT INTO hist (id, sal) VALUES (r.id, r.sal * p_pct);
  END LOOP;
END;
/
