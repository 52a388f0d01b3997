CALL p(1, a);
CALL name();
CALL dbo.proc();
CALL p(`a b`, plain);
CALL p("a b", plain);
SELECT x + 1;
RETURN x + 1;
select max(x) from t;
RETURN max(x) from t;
SELECT
x;
RETURN SELECT
x;
RETURN SELECTED;
ſelect é;
RETURN é;
SELECT a FROM t;
DECLARE c CURSOR FOR SELECT a FROM t;
DECLARE c CURSOR FOR;
SELECT "a b";
DECLARE c CURSOR FOR SELECT `a b`;
FETCH c INTO a, b;
FETCH c INTO @x, y;
