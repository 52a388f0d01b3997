CREATE OR REPLACE PROCEDURE load_a(p_as_of IN DATE) IS
BEGIN
  INSERT INTO rpt.a (as_of) VALUES (p_as_of);
END;
/
CREATE OR REPLACE PROCEDURE load_b(p_as_of IN DATE) IS
BEGIN
  INSERT INTO rpt.b (as_of) VALUES (p_as_of);
END;
/
