SET SERVEROUTPUT ON
SELECT 1 FROM dual;
SELECT 1 FROM dual;
  set serveroutput on size unlimited
x;
PROMPT Loading
	prompt x
SELECT 1 FROM dual;
SET time = SYSDATE;
UPDATE t
SET col = 1
WHERE id = 2;
UPDATE t
SET time = 1;
SELECT a FROM t ORDER BY a
DESC;
DESC t;
SELECT a FROM t ORDER BY a
DESC;
ALTER TABLE t ADD
COLUMN c NUMBER;
BEGIN
 LOOP
  EXIT WHEN c%NOTFOUND;
 END LOOP;
END;
/
EXIT;
/
BEGIN
 LOOP
  EXIT WHEN c%NOTFOUND;
 END LOOP;
END;
/
SELECT 'a
PROMPT b' FROM dual;
/* header
PROMPT inside
*/
PROMPT outside
x;
SELECT 1 FROM dual;
SPOOL x.log
SELECT 1 FROM dual;
SELECT 1 FROM dual;
SELECT a FROM t, s WHERE t.id = s.id(+) AND s.x(+) = 1;
SELECT a FROM t, s WHERE t.id = s.id AND s.x = 1;
SELECT '(+)', "(+)" FROM t -- (+)
/* (+) */;
BEGIN NULL; END;
/
SELECT 1 FROM dual;
/
BEGIN NULL; END;
/
SELECT 4/2 FROM dual;
SELECT 'x
/
' FROM dual
/
b;
SELECT 'x
/
' FROM dual;
BEGIN
  EXIT WHEN x;
END;
/
SELECT 1 FROM dual;SPOOL x.logâ¨SELECT 2 FROM dual;
SELECT 1 FROM dual;SELECT 2 FROM dual;
