SELECT @m = MAX(id) FROM dbo.src; INSERT INTO dbo.maxes (m) VALUES (@m);
GO
CREATE PROCEDURE dbo.keep_max AS
BEGIN
  DECLARE @m INT, @n INT;
  SELECT @m = MAX(s.id), @n = s.code FROM dbo.src s JOIN dbo.codes c ON c.id = s.id;
  INSERT INTO dbo.maxes (m, n) VALUES (@m, @n);
END
