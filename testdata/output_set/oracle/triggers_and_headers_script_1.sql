-- loads the two copies
/* owner: etl */

CREATE OR REPLACE PROCEDURE p AS
BEGIN
  INSERT INTO e1 SELECT id FROM s1;
  INSERT INTO e2 SELECT id FROM s2;
END;
/
-- a block

BEGIN
  INSERT INTO e3 SELECT id FROM s3;
END;
/
