CREATE PROCEDURE dbo.sums @bonus MONEY AS
BEGIN
  DECLARE @t MONEY = 0;
  SELECT @t += amount FROM dbo.sales;
  SET @t += @bonus;
  SET @t *= 2;
  INSERT INTO dbo.totals (total) VALUES (@t);
END
