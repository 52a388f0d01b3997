select id from emp where rownum < 5;
SELECT 1::INT;
SELECT 1;
SELECT (;
SELECT a FROM t;
SELECT a::INT FROM t;
