CREATE TABLE t (a INT, x INT); SELECT a + 1 AS x, x * 2 AS y FROM t;
