SELECT p.id, s.value FROM posts p CROSS APPLY STRING_SPLIT(p.tags, ',') s
GO
SELECT p.id, s.value FROM posts p OUTER APPLY STRING_SPLIT(p.tags, ',') AS s
GO
CREATE FUNCTION dbo.f() RETURNS TABLE AS RETURN (SELECT b_col AS x FROM s); INSERT INTO t (x) SELECT x FROM dbo.f()
