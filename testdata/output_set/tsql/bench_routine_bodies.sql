-- =============================================================================
-- Routine 0 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_0 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_0 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_0 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_0 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_0 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_0 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_0 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_0.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_0 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_0 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_0 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 1 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_1 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_1 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_1 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_1 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_1 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_1 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_1 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_1.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_1 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_1 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_1 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 2 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_2 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_2 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_2 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_2 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_2 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_2 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_2 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_2.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_2 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_2 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_2 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 3 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_3 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_3 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_3 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_3 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_3 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_3 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_3 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_3.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_3 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_3 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_3 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 4 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_4 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_4 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_4 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_4 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_4 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_4 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_4 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_4.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_4 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_4 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_4 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 5 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_5 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_5 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_5 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_5 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_5 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_5 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_5 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_5.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_5 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_5 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_5 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 6 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_6 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_6 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_6 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_6 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_6 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_6 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_6 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_6.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_6 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_6 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_6 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 7 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_7 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_7 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_7 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_7 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_7 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_7 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_7 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_7.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_7 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_7 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_7 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 8 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_8 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_8 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_8 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_8 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_8 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_8 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_8 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_8.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_8 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_8 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_8 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 9 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_9 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_9 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_9 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_9 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_9 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_9 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_9 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_9.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_9 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_9 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_9 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 10 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_10 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_10 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_10 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_10 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_10 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_10 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_10 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_10.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_10 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_10 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_10 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 11 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_11 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_11 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_11 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_11 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_11 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_11 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_11 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_11.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_11 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_11 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_11 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 12 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_12 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_12 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_12 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_12 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_12 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_12 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_12 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_12.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_12 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_12 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_12 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 13 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_13 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_13 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_13 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_13 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_13 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_13 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_13 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_13.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_13 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_13 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_13 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 14 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_14 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_14 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_14 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_14 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_14 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_14 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_14 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_14.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_14 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_14 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_14 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 15 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_15 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_15 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_15 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_15 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_15 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_15 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_15 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_15.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_15 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_15 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_15 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 16 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_16 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_16 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_16 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_16 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_16 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_16 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_16 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_16.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_16 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_16 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_16 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 17 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_17 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_17 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_17 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_17 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_17 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_17 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_17 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_17.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_17 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_17 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_17 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 18 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_18 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_18 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_18 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_18 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_18 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_18 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_18 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_18.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_18 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_18 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_18 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 19 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_19 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_19 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_19 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_19 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_19 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_19 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_19 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_19.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_19 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_19 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_19 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 20 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_20 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_20 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_20 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_20 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_20 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_20 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_20 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_20.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_20 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_20 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_20 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 21 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_21 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_21 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_21 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_21 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_21 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_21 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_21 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_21.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_21 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_21 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_21 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 22 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_22 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_22 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_22 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_22 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_22 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_22 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_22 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_22.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_22 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_22 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_22 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 23 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_23 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_23 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_23 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_23 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_23 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_23 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_23 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_23.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_23 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_23 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_23 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 24 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_24 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_24 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_24 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_24 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_24 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_24 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_24 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_24.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_24 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_24 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_24 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 25 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_25 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_25 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_25 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_25 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_25 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_25 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_25 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_25.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_25 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_25 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_25 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 26 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_26 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_26 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_26 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_26 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_26 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_26 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_26 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_26.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_26 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_26 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_26 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 27 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_27 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_27 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_27 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_27 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_27 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_27 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_27 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_27.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_27 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_27 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_27 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 28 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_28 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_28 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_28 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_28 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_28 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_28 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_28 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_28.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_28 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_28 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_28 SET total = @total WHERE region_id = @region;
END
GO

-- =============================================================================
-- Routine 29 (T-SQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE PROCEDURE dbo.load_29 @region INT, @mode INT
AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @total DECIMAL(18, 2), @rows INT;
  BEGIN TRY
    SELECT @total = SUM(amount) FROM dbo.orders WHERE region_id = @region;
    INSERT INTO dbo.totals_29 (region_id, total, loaded_at)
    SELECT @region, @total, GETDATE();
    SET @rows = @@ROWCOUNT;
  END TRY
  BEGIN CATCH
    INSERT INTO dbo.load_errors_29 (code, message)
    SELECT ERROR_NUMBER(), ERROR_MESSAGE();
  END CATCH
  IF @mode = 1
  BEGIN
    INSERT INTO dbo.daily_29 (id, amount, region_id)
    SELECT o.id, o.amount * 1.2, o.region_id FROM dbo.orders o
    JOIN dbo.regions r ON r.id = o.region_id WHERE r.active = 1;
    UPDATE dbo.daily_29 SET amount = amount - 1 WHERE region_id = @region;
  END
  ELSE
  BEGIN
    IF EXISTS (SELECT 1 FROM dbo.archive WHERE region_id = @region)
      DELETE FROM dbo.archive WHERE region_id = @region;
    INSERT INTO dbo.archive_29 (id, amount)
    SELECT id, amount FROM dbo.orders_history WHERE region_id = @region;
  END
  DECLARE @batch INT = 0;
  WHILE @batch < 10
  BEGIN
    BEGIN TRY
      UPDATE dbo.summary_29 SET amount = s.amount, updated_at = GETDATE()
      FROM dbo.orders s
      WHERE s.id = dbo.summary_29.order_id AND s.batch_no = @batch;
      IF @@ROWCOUNT = 0
        BREAK;
    END TRY
    BEGIN CATCH
      INSERT INTO dbo.load_errors_29 (code, message) VALUES (ERROR_NUMBER(), 'batch');
    END CATCH
    SET @batch = @batch + 1;
  END
  IF @mode = 2
    INSERT INTO dbo.audit_29 (region_id, total, rows_loaded)
    VALUES (@region, @total, @rows);
  ELSE
    UPDATE dbo.audit_29 SET total = @total WHERE region_id = @region;
END
GO

