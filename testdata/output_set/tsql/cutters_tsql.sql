CREATE TABLE dbo.a (x INT)
INSERT INTO dbo.a (x) SELECT x FROM dbo.b
UPDATE dbo.a SET x = 1 WHERE x IS NULL
go
SELECT 'GO' AS s INTO dbo.c FROM dbo.a
-- GO in a comment
/* GO
*/
INSERT INTO dbo.d (s) SELECT s FROM dbo.c
GO 3
EXEC ('INSERT INTO dbo.e (x) SELECT x FROM dbo.a; SELECT 1')
EXECUTE sp_executesql N'INSERT INTO dbo.f (x) SELECT x FROM dbo.a WHERE x = @p', N'@p INT', @p = 1
EXEC dbo.some_proc @a = 1, @b = 'x'
GO
IF OBJECT_ID('dbo.g') IS NOT NULL DROP TABLE dbo.g
SELECT * INTO dbo.g FROM dbo.a WHERE 1 = 0
WHILE @@ROWCOUNT > 0 BEGIN DELETE TOP (10) FROM dbo.a END
GO
