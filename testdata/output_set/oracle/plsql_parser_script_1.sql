CREATE OR REPLACE PROCEDURE hr.raise_sal(p_pct IN OUT NOCOPY NUMBER) AS
  v_n NUMBER;
BEGIN
  FOR r IN (SELECT id, sal FROM emp) LOOP
    INSERT INTO hist (id, sal) VALUES (r.id, r.sal * p_pct);
  END LOOP;
END;
/
