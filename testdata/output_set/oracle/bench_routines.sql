CREATE OR REPLACE PROCEDURE hr.raise_0(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 0;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_1(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 1;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_2(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 2;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_3(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 3;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_4(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 4;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_5(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 5;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_6(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 6;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_7(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 7;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_8(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 8;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_9(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 9;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_10(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 10;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_11(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 11;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_12(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 12;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_13(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 13;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_14(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 14;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_15(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 15;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_16(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 16;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_17(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 17;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_18(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 18;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_19(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 19;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_20(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 20;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_21(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 21;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_22(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 22;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_23(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 23;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_24(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 24;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_25(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 25;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_26(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 26;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_27(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 27;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_28(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 28;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

CREATE OR REPLACE PROCEDURE hr.raise_29(p_emp_id IN NUMBER, p_raise IN NUMBER) IS
  CURSOR c IS SELECT emp_id, salary FROM hr.emp WHERE dept_id = 29;
  v_id NUMBER;
  v_salary NUMBER;
BEGIN
  UPDATE hr.emp SET salary = salary + p_raise WHERE emp_id = p_emp_id;
  OPEN c;
  LOOP
    FETCH c INTO v_id, v_salary;
    EXIT WHEN c%NOTFOUND;
    INSERT INTO hr.emp_hist (emp_id, salary) VALUES (v_id, v_salary);
  END LOOP;
  CLOSE c;
END;
/

