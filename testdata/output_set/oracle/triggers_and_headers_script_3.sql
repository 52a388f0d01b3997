DECLARE
  v_sal employees.salary%TYPE;
  v_total NUMBER := 0;
BEGIN
  SELECT salary INTO v_sal FROM employees WHERE employee_id = 100;
  v_total := v_sal * 12;
  IF v_total > 0 THEN
    INSERT INTO annual (employee_id, total) VALUES (100, v_total);
  END IF;
END;
/
