CREATE PROCEDURE dbo.drain @n INT AS
BEGIN
  WHILE @n > 0
  BEGIN
    IF @n = 1
      INSERT INTO dbo.one (v) SELECT v FROM dbo.s1
    ELSE
      UPDATE dbo.many
      SET v = s2.v FROM dbo.s2 s2
    SET @n = @n - 1
  END
END
