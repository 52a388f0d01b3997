CREATE PROCEDURE dbo.load_0 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 0;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_1 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 1;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_2 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 2;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_3 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 3;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_4 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 4;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_5 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 5;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_6 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 6;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_7 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 7;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_8 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 8;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_9 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 9;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_10 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 10;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_11 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 11;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_12 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 12;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_13 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 13;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_14 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 14;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_15 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 15;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_16 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 16;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_17 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 17;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_18 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 18;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_19 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 19;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_20 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 20;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_21 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 21;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_22 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 22;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_23 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 23;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_24 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 24;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_25 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 25;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_26 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 26;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_27 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 27;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_28 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 28;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

CREATE PROCEDURE dbo.load_29 @d DATE
AS
BEGIN
  INSERT INTO dbo.daily_totals (d, total) SELECT @d, SUM(amount) FROM dbo.orders WHERE region_id = 29;
  DECLARE @id INT;
  DECLARE c CURSOR FOR SELECT id FROM dbo.orders;
  OPEN c;
  FETCH NEXT FROM c INTO @id;
  WHILE @@FETCH_STATUS = 0
  BEGIN
    INSERT INTO dbo.copy (id) VALUES (@id);
    FETCH NEXT FROM c INTO @id;
  END;
  CLOSE c;
  DEALLOCATE c;
END
GO

