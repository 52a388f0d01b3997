CREATE PROCEDURE dbo.purge AS
BEGIN
  DELETE t FROM dbo.stage t JOIN dbo.done d ON d.id = t.id;
  IF @@ROWCOUNT = 0
    THROW 50001, 'nothing purged', 1;
  INSERT INTO dbo.purge_log (n) SELECT COUNT(*) FROM dbo.stage;
  RETURN 0;
END
