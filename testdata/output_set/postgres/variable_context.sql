SELECT a FROM t WHERE c = @x;
SELECT a FROM t WHERE c = 'abc';
SELECT @x.col;
SELECT 'abc'.col;
SELECT a::x;
SELECT a:'abc';
SELECT @p;
