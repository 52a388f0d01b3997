CREATE PROCEDURE dbo.load_daily @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders;
END
GO
CREATE PROCEDURE dbo.copy_ids
AS
BEGIN
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END
  CLOSE c;
  DEALLOCATE c;
END
GO
