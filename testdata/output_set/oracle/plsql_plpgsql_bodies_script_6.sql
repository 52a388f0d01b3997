CREATE OR REPLACE PROCEDURE p1(employee_id IN NUMBER) IS
BEGIN
  UPDATE emp SET sal = 1 WHERE emp_id = employee_id;
END;
/
CREATE OR REPLACE PROCEDURE p2 IS
BEGIN
  UPDATE employees SET salary = salary * 2 WHERE employee_id = 5;
END;
/
