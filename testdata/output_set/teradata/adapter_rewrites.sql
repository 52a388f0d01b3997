sel a from t;
SELECT a from t;
SELECT SELECTED, SEL_DATE, XSEL FROM t;
SEL t.sel, sel.a, b AS sel FROM t sel WHERE sel = 1 AND (SEL 1);
SELECT t.sel, sel.a, b AS sel FROM t sel WHERE sel = 1 AND (SELECT 1);
SEL 'sel' AS "sel" FROM t /* sel */ -- sel;
SELECT 'sel' AS "sel" FROM t /* sel */ -- sel;
insert ignore
into t values (1); INSERT IGNORE_FLAG;
INSERT
into t values (1); INSERT IGNORE_FLAG;
SELECT group_concat (DISTINCT a ORDER BY a DESC SEPARATOR '|') FROM t;
SELECT GROUP_CONCAT(DISTINCT a) FROM t;
SELECT GROUP_CONCAT(a SEPARATOR '|' ORDER BY a);
SELECT GROUP_CONCAT(a), x FROM t ORDER BY x; SELECT GROUP_CONCAT(b SEPARATOR ',');
