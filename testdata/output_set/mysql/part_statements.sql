fetch cur into v;
DECLARE v_total INT DEFAULT 0;
DECLARE EXIT HANDLER FOR SQLEXCEPTION ROLLBACK;
DECLARE cur CURSOR FOR SELECT a FROM t;
OPEN cur;
CLOSE cur;
RETURN ;
PREPARE stmt FROM @s;
EXECUTE stmt USING @a;
CALL other(1, v);
-- purge
DELETE FROM t WHERE id = 1;
RETURN v_a + v_b;
-- total
RETURN v_total;
RETURN(v);
IF a THEN INSERT INTO t VALUES (1); WHILE b DO UPDATE u SET c = 1; END WHILE; ELSE BEGIN DELETE FROM d; END; END IF;
Insert: INSERT INTO t VALUES (1);
Update: UPDATE u SET c = 1;
Delete: DELETE FROM d;
SELECT a, b INTO x, `y` FROM t WHERE c = 1;
SELECT a, b FROM t WHERE c = 1;
SELECT a FROM WHERE ) ORDER;
SELECT (;
  UPDATE t
	SET a = 1;;
update t set a = 1;
UPDATE t SET a = 1 ;
update t set a = 1;
INSERT INTO T VALUES ('X');
insert into t values ('x');
update T  set A=1;
