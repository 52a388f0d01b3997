CREATE PROCEDURE dbo.load_a AS
BEGIN
  SELECT id INTO #stage FROM dbo.a;
  INSERT INTO dbo.c (id) SELECT id FROM #stage;
END
GO
CREATE PROCEDURE dbo.load_b AS
BEGIN
  CREATE TABLE #stage (id INT);
  INSERT INTO #stage (id) SELECT id FROM dbo.b;
  INSERT INTO dbo.d (id) SELECT id FROM #stage;
END
GO
SELECT id INTO #stage FROM dbo.e;
INSERT INTO dbo.f (id) SELECT id FROM #stage;
