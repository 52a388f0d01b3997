BEGIN x := 1; y := 2; END; SELECT 1;
/
BEGIN x := 1# y := 2# END; SELECT 1;
/
CREATE OR REPLACE PROCEDURE p IS v INT; BEGIN v := 1; END;
/
CREATE OR REPLACE PROCEDURE p IS v INT# BEGIN v := 1# END;
/
create function f return int as begin return 1; end;
/
create function f return int as begin return 1# end;
/
DECLARE v INT; BEGIN v := 1; END;
/
DECLARE v INT; BEGIN v := 1# END;
/
DECLARE
 BEGIN v := 1; END;
/
DECLARE
 BEGIN v := 1# END;
/
BEGIN IF x THEN a; END IF; LOOP b; END LOOP; END
;
/
BEGIN IF x THEN a# END IF# LOOP b# END LOOP# END
;
/
BEGIN BEGIN a; END; b; END; SELECT 2;
/
BEGIN BEGIN a# END# b# END; SELECT 2;
/
BEGIN x := CASE WHEN a THEN 1 END; y := 2; END;
/
BEGIN x := CASE WHEN a THEN 1 END# y := 2# END;
/
CREATE PROCEDURE p AS BEGIN a; END p; SELECT 3;
/
CREATE PROCEDURE p AS BEGIN a# END p; SELECT 3;
/
CREATE PROCEDURE p AS PROCEDURE q IS BEGIN a; END; BEGIN q; END; SELECT 4;
/
CREATE PROCEDURE p AS PROCEDURE q IS BEGIN a# END# BEGIN q# END; SELECT 4;
/
BEGIN x := 'a;b'; "c;d" := 1; -- e;f
 y := 2; END;
/
BEGIN x := 'a;b'# "c;d" := 1# -- e;f
 y := 2# END;
/
BEGIN x := 'END;'; END;
/
BEGIN x := 'END;'# END;
/
BEGIN; INSERT INTO t VALUES (1); END;
/
SELECT 1; SELECT 2;
BEGIN x := 1;
/
