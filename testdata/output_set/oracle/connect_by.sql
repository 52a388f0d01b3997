SELECT empno FROM emp START WITH mgr IS NULL CONNECT BY PRIOR empno = mgr;
SELECT empno FROM emp CONNECT BY;
SELECT id FROM t START WITH parent_id IS NULL CONNECT BY NOCYCLE PRIOR id = parent_id AND active = 1;
SELECT e.empno FROM hr.emp e START WITH e.mgr IS NULL CONNECT BY PRIOR empno = mgr AND e.active = 1;
SELECT empno FROM emp START WITH mgr IS NULL CONNECT BY PRIOR empno = mgr;SELECT empno FROM emp CONNECT BY PRIOR mgr = empno;SELECT a FROM other;
