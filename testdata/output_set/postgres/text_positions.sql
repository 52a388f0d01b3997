SELECT TRY_CAST(x AS INT);
SELECT ba, a FROM t;
SELECT 'é€', amount FROM t;
SELECT x, A+B FROM t;
SELECT sum( a ) FROM t;
SELECT upper(name); SELECT UPPER(name);
SELECT u212Aind FROM t;
SELECT af(x)y, f(x)y;
SELECT a(x)y;
SELECT a FROM t;
-- customer_identifier
SELECT 'é', customer_identifier FROM t;
SELECT a AS b; SELECT a FROM t;
SELECT amount FROM t;
SELECT amount;
SELECT x, amount FROM t;
