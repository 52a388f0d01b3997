SELECT id, name FROM emp;
FOR r IN c_emp LOOP;
  FOR R IN C_Emp
 LOOP;
FOR r IN c_other LOOP;
FOR r IN c_emp LOOP INSERT INTO t VALUES (r.id);
FOR i IN 1..10 LOOP;
FOR r IN (SELECT a FROM (SELECT a FROM t) x) LOOP;
SELECT a FROM (SELECT a FROM t) x;
for r in (select a from t) loop;
select a from t;
FOR r IN (
  SELECT a
  FROM t
) LOOP;
SELECT a
  FROM t;
FOR r IN (WITH w AS (SELECT 1) SELECT * FROM w) LOOP;
FOR r IN EXECUTE 'SELECT id FROM t WHERE d = :1 AND e = :2' USING v_d, v_e LOOP;
SELECT id FROM t WHERE d = v_d AND e = v_e;
FOR R IN EXECUTE 'SELECT 1' LOOP;
SELECT 1;
FOR r IN EXECUTE l_sql LOOP;
FOR r IN c LOOP;
FOR r IN (;
SELECT 2;
INSERT INTO t VALUES (1);
SELECT id FROM emp;
INSERT INTO t VALUES (r.id, R.Name);
INSERT INTO t VALUES (__cursor__c_emp.id, __cursor__c_emp.Name);
SELECT a FROM t;
CURSOR c FOR SELECT a FROM t;
DELETE FROM x;
INSERT INTO y VALUES (__cursor__c.a);
CURSOR c FOR SELECT a FROM t;
DELETE FROM x;
INSERT INTO y VALUES (__cursor__c.a);
WHILE v_i < 10 LOOP;
FOR i IN 1..3 LOOP;
INSERT INTO t VALUES (r.a);
 WHILE v_i < 10 LOOP;
 INSERT INTO t2 (a) VALUES (r.id);
 FOR i IN 1..3 LOOP;
 UPDATE t3 SET n = r.name;
CURSOR c_emp FOR SELECT id, name FROM emp;
 INSERT INTO t2 (a) VALUES (__cursor__c_emp.id);
 UPDATE t3 SET n = __cursor__c_emp.name;
FOR o IN (SELECT a FROM t) LOOP;
FOR i IN EXECUTE 'SELECT b FROM u WHERE k = :1' USING v LOOP;
