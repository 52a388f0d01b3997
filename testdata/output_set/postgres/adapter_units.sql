SELECT a FROM t;
SELECT a, b FROM t WHERE a > 1;
SELECT TOP 5 name FROM dbo.users;
