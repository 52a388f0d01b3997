CREATE FUNCTION f1() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql;
CREATE FUNCTION f2() RETURNS void AS $body$
BEGIN
  INSERT INTO a (x) SELECT x FROM b; -- $$ inside
  RAISE NOTICE 'done; really';
END;
$body$ LANGUAGE plpgsql;
COPY a (x) FROM stdin;
1
2
\.
INSERT INTO c (s) SELECT E'it''s; \n' FROM a;
\set ON_ERROR_STOP on
INSERT INTO d (x) SELECT x FROM a
