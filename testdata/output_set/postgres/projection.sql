SELECT *, t.* FROM t;
SELECT *, a FROM t;
