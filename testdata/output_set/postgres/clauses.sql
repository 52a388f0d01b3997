UPDATE t SET a = 1 WHERE CURRENT OF c1;
Update(this=;
DELETE FROM t WHERE CURRENT OF "MyCur";
Delete(this=;
DELETE FROM t WHERE current of;
DELETE FROM t WHERE current = 1;
DELETE FROM t WHERE CURRENT OF c /* row */;
CREATE TABLE t (a int, not null a);
Create(this=Schema(this=;
CREATE TABLE t (a int NOT NULL, b int);
SELECT 'foo' 'bar';
Select();
SELECT 'foo'
'bar';
Select(expressions=[Concat(expressions=[Literal(this="foo", is_string=true), Literal(this="bar", is_string=true)], coalesce=true)]);
SELECT 'a' 'b' 'c';
Select(expressions=[Literal(this="c", is_string=true)]);
