SELECT a FROM t1 MINUS SELECT a FROM t2;
SELECT CURRENT DATE FROM DUAL;
CONNECT TO sample;
SELECT VALUE(a, b) FROM t WITH UR;
SELECT 'a minus b' AS s, x FROM t -- from dual
MINUS SELECT 'c', y FROM u;
SELECT 'a minus b' AS s, x FROM t /* from dual */ EXCEPT SELECT 'c', y FROM u;
