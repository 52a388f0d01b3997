CREATE OR REPLACE PROCEDURE fill(p_id IN NUMBER) IS
  emp_rec employees%ROWTYPE;
  TYPE t_ids IS TABLE OF NUMBER;
  l_ids t_ids := t_ids();
  v_sal employees.salary%TYPE := 0;
BEGIN
  SELECT salary INTO v_sal FROM employees WHERE employee_id = p_id;
  INSERT INTO emp_copy (salary) VALUES (v_sal);
END;
/
