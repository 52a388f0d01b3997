CREATE PROCEDURE dbo.route @x INT AS
BEGIN
  IF @x = 1
  BEGIN
    INSERT INTO dbo.one (v) SELECT v FROM dbo.s1;
  END
  ELSE
  BEGIN
    INSERT INTO dbo.other (v) SELECT v FROM dbo.s2;
  END
  DELETE FROM dbo.s1;
END
