INSERT INTO dbo.pv (region, [2023], [2024])
SELECT region, [2023], [2024] FROM (SELECT region, yr, amount FROM dbo.sales) s PIVOT (SUM(amount) FOR yr IN ([2023], [2024])) p
INSERT INTO dbo.unpv (region, yr, amount)
SELECT region, yr, amount FROM dbo.wide UNPIVOT (amount FOR yr IN ([y2023], [y2024])) u
MERGE dbo.target AS t USING dbo.source AS s ON t.id = s.id
WHEN MATCHED THEN UPDATE SET t.val = s.val
WHEN NOT MATCHED BY TARGET THEN INSERT (id, val) VALUES (s.id, s.val)
WHEN NOT MATCHED BY SOURCE THEN DELETE
OUTPUT inserted.id, deleted.val INTO dbo.merge_log (id, old_val);
GO
SELECT c.id, x.amount INTO #tmp FROM dbo.customers c CROSS APPLY (SELECT TOP 1 amount FROM dbo.orders o WHERE o.customer_id = c.id ORDER BY created DESC) x
INSERT INTO dbo.report (id, amount) SELECT id, amount FROM #tmp
UPDATE t SET t.total = s.total FROM dbo.totals t INNER JOIN #tmp s ON s.id = t.id
DELETE o FROM dbo.orders o JOIN dbo.customers c ON c.id = o.customer_id WHERE c.region = N'x'
GO 5
CREATE PROCEDURE dbo.load_report @from DATE, @region NVARCHAR(20) = NULL
AS
BEGIN
  SET NOCOUNT ON
  DECLARE @n INT = 0, @sql NVARCHAR(MAX)
  SELECT @n = COUNT(*) FROM dbo.orders WHERE created >= @from
  IF @n > 0
    INSERT INTO dbo.report (id, amount) SELECT id, amount FROM dbo.orders WHERE created >= @from
  ELSE
    PRINT 'nothing'
  SET @sql = N'INSERT INTO dbo.audit (n) SELECT COUNT(*) FROM dbo.orders'
  EXEC sp_executesql @sql
  EXEC ('INSERT INTO dbo.audit2 (id) SELECT id FROM dbo.orders')
  BEGIN TRY
    INSERT INTO dbo.safe (id) SELECT id FROM dbo.orders
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.errors (msg) VALUES (ERROR_MESSAGE())
  END CATCH
END
GO
EXEC dbo.load_report '2024-01-01', N'east'
GO
WITH cte AS (SELECT id, ROW_NUMBER() OVER (PARTITION BY id ORDER BY id) rn FROM dbo.orders) DELETE FROM cte WHERE rn > 1;
SELECT STRING_AGG(name, ',') WITHIN GROUP (ORDER BY name) AS names FROM dbo.customers;
GO
