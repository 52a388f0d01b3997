CREATE PROCEDURE dbo.q @a INT, @b INT OUTPUT AS
BEGIN
  SELECT @b = MAX(v) FROM dbo.src WHERE k = @a;
  RETURN 0;
END
GO
CREATE PROCEDURE dbo.caller @k INT AS
BEGIN
  DECLARE @rc INT, @w INT;
  EXEC @rc = dbo.q @k, @w OUTPUT;
  INSERT INTO dbo.outs (w) VALUES (@w);
END
