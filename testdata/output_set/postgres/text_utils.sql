   select  a ,
 b from  f ( x );
SELECT A , B FROM F( X );
CURSOR c_emp IS SELECT a FROM emp;
CURSOR c_emp FOR SELECT a FROM emp;
BEGIN LOOP x; END LOOP; END proc_name; more;
BEGIN SELECT CASE WHEN a THEN 1 END AS c FROM t; x; END;
BEGIN x := 1; END;
BEGIN IF a THEN b; END IF; END;
BEGIN x; END ;
BEGIN BEGIN x; END; y;
SELECT 1;
 with w as (select 1);
