DECLARE v int;
BEGIN
  SELECT a INTO STRICT v FROM t;
  IF a > 0 THEN x := 1;
  ELSIF a < 0 THEN x := 2;
  ELSE x := 3;
  END IF;
  y := CASE WHEN flag THEN 1 ELSE 0 END;
  IF EXISTS (SELECT 1 FROM t) THEN DELETE FROM u WHERE k = '--kept';
  END IF;
  RAISE EXCEPTION 'no handler';
  UPDATE w SET c = 1;
EXCEPTION WHEN no_data_found THEN z := 0;
  WHEN others THEN INSERT INTO log VALUES (1);
END;