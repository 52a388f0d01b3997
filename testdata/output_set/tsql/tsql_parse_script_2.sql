/* Sales reporting objects
   GO inside this comment would end a batch in sqlcmd too: keep it out. */
USE [Reporting]
GO
SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO
IF OBJECT_ID('dbo.daily_totals', 'U') IS NOT NULL
    DROP TABLE dbo.daily_totals
GO
CREATE TABLE dbo.daily_totals (
    sale_day DATE NOT NULL,
    region NVARCHAR(50) NOT NULL,
    total DECIMAL(18, 2) NULL
)
GO
-- =============================================
-- Author:      reporting team
-- Description: rebuilds the daily totals
-- =============================================
CREATE OR ALTER PROCEDURE dbo.rebuild_daily_totals
    @from DATE,
    @to DATE
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @region NVARCHAR(50), @total DECIMAL(18, 2);
    DECLARE region_cursor CURSOR LOCAL FAST_FORWARD FOR
        SELECT r.name, SUM(s.amount)
        FROM dbo.sales s
        JOIN dbo.regions r ON r.id = s.region_id
        WHERE s.sold_at BETWEEN @from AND @to
        GROUP BY r.name;
    OPEN region_cursor;
    FETCH NEXT FROM region_cursor INTO @region, @total;
    WHILE @@FETCH_STATUS = 0
    BEGIN
        INSERT INTO dbo.daily_totals (sale_day, region, total)
        VALUES (@from, @region, CASE WHEN @total < 0 THEN 0 ELSE @total END);
        FETCH NEXT FROM region_cursor INTO @region, @total;
    END;
    CLOSE region_cursor;
    DEALLOCATE region_cursor;
END
GO
CREATE FUNCTION dbo.region_share (@region NVARCHAR(50))
RETURNS DECIMAL(9, 4)
AS
BEGIN
    RETURN (SELECT SUM(total) FROM dbo.daily_totals WHERE region = @region)
         / NULLIF((SELECT SUM(total) FROM dbo.daily_totals), 0);
END
GO
CREATE VIEW dbo.v_region_totals
AS
SELECT region, SUM(total) AS total
FROM dbo.daily_totals WITH (NOLOCK)
GROUP BY region
GO
INSERT INTO dbo.audit_log (event, at)
SELECT 'rebuild', GETDATE()
UPDATE dbo.daily_totals SET total = 0 WHERE total IS NULL
DECLARE old_rows CURSOR FOR
    SELECT sale_day FROM dbo.daily_totals WHERE sale_day < '2020-01-01'
OPEN old_rows
FETCH NEXT FROM old_rows INTO @day
CLOSE old_rows
DEALLOCATE old_rows
GO 2
