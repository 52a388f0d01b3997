CREATE PROCEDURE dbo.q @a INT, @b INT OUTPUT AS
BEGIN INSERT INTO dbo.t (x) VALUES (@a); END
GO
CREATE PROCEDURE dbo.caller AS
BEGIN
  DECLARE @v INT, @w INT;
  SELECT @v = MAX(id) FROM dbo.s;
  EXEC dbo.q @v, @w OUTPUT;
  EXEC dbo.q @a = 7;
  INSERT INTO dbo.outs (w) VALUES (@w);
END
