CREATE OR REPLACE PROCEDURE pay(p_id IN NUMBER) IS
  v_amount payments.amount%TYPE;
BEGIN
  SELECT amount INTO v_amount FROM payments WHERE id = p_id;
  UPDATE accounts SET balance = balance - v_amount WHERE id = p_id;
END;
/
CREATE OR REPLACE PROCEDURE copy_emp(p_id IN NUMBER) IS
  emp_rec employees%ROWTYPE;
BEGIN
  SELECT * INTO emp_rec FROM employees WHERE employee_id = p_id;
  INSERT INTO emp_copy (salary, dept) VALUES (emp_rec.salary, emp_rec.department_id);
END;
/
