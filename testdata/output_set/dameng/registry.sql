select * from emp connect by prior id = mgr;
SELECT * FROM t WITH ur;
