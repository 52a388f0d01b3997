CREATE FUNCTION hr.calc(a int) RETURNS emp_t AS $$ SELECT 1 $$ LANGUAGE sql; CREATE TYPE emp_obj AS (id int, name varchar(10));
BEGIN RETURN a + b + b * 42 + 'abc';
return 42;
CREATE FUNCTION foo(x integer) RETURNS integer AS $$ BEGIN RETURN x + 100; END; $$ LANGUAGE plpgsql;
create or replace function f(a integer) RETURNS integer AS $BODY$ BEGIN RETURN NEXT r; RETURN a * 2 + 1; END; $BODY$ LANGUAGE plpgsql;
INSERT INTO t VALUES (i);;
insert into t values (i);
