SELECT 1;
SELECT a FROM t;
SELECT finale, going FROM t;
SELECT éGO FROM t;
SET x = 1;
