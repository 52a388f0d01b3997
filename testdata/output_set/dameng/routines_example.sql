CREATE OR REPLACE PROCEDURE raise_salary(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
BEGIN
  UPDATE emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
END;
/
CREATE OR REPLACE PROCEDURE copy_hist IS
  CURSOR c IS SELECT emp_id FROM emp;
  v_id NUMBER;
BEGIN
  OPEN c;
  LOOP
    FETCH c INTO v_id;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO emp_hist (emp_id) VALUES (v_id);
  END LOOP;
  CLOSE c;
END;
/
