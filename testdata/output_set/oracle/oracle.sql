SET SERVEROUTPUT ON
PROMPT go
SELECT a FROM t;
/
CREATE OR REPLACE PROCEDURE p(a IN NUMBER) IS v NUMBER;
/
create alias;
CREATE OR REPLACE PROCEDURE p IS CURSOR c IS SELECT a FROM t;
/
create cursordef;
DECLARE CURSOR c IS SELECT a FROM t;
/
CURSOR c IS SELECT a FROM t;
create or replace procedure p(a in number) is v number;
/
declare Cursor c is select a from t;
/
CREATE VIEW v AS SELECT a FROM s WHERE a IS NULL;
CREATE TABLE t AS SELECT a FROM s WHERE a IS NULL;
BEGIN
END;
END LOOP;
END IF;
END p;
END CASE;
NULL;
/
BEGIN INSERT INTO t SELECT a FROM s;
/
SELECT a FROM t_loop;
SELECT a FROM t_begin;
FOR r IN (SELECT a FROM s) LOOP INSERT INTO t VALUES (r.a);
FOR r IN c LOOP INSERT INTO t VALUES (r.a);
CREATE PROCEDURE p AS BEGIN INSERT INTO t SELECT a FROM s;
/
create insert;
CREATE PROCEDURE p AS BEGIN IF x > 0 THEN INSERT INTO t SELECT a FROM s;
/
create condition insert;
RETURN v + 1;
OPEN rc FOR SELECT a FROM t;
EXECUTE IMMEDIATE 'INSERT INTO t SELECT a FROM s WHERE b = ''x''';
IF x > 0 THEN INSERT INTO t VALUES (1);
CREATE OR REPLACE TYPE t_ids IS TABLE OF NUMBER;
SELECT a FROM t;
CREATE OR REPLACE PROCEDURE p IS v_total NUMBER := 0;
/
SELECT a FROM t, s WHERE t.id = s.id;
CREATE OR REPLACE TYPE t_;
create insert create cursordef alias insert propertyeq cursordef delete condition update column cursordef alias alias cursorfetch condition update alias create;
SELECT b FROM elsewhere;
DELETE FROM elsewhere;
CREATE OR REPLACE PROCEDURE p IS v NUMBER;
SELECT a FROM t;
/
create alias select;
SELECT a FROM t;
UPDATE t
SET time = 1;
SET ECHO OFF;
