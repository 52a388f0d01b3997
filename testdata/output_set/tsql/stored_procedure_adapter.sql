CREATE PROCEDURE dbo.load AS
BEGIN
  DECLARE @sql NVARCHAR(100) = 'SELECT 1';
  INSERT INTO dbo.t SELECT a FROM dbo.s;
  EXEC sp_executesql @sql;
  SET @n = 1;
END
