UPDATE f SET f.stock = x.qty FROM dbo.fact_inventory f JOIN dbo.stage x ON f.id = x.id
GO
SELECT id, total INTO #t FROM src; INSERT INTO tgt SELECT id, total FROM #t;
GO
CREATE TABLE other (id INT, total INT); SELECT id, total INTO #t FROM src; INSERT INTO tgt SELECT id, total FROM #t;
