CREATE TRIGGER dbo.trg_orders ON dbo.orders AFTER INSERT, UPDATE, DELETE AS
BEGIN
  SET NOCOUNT ON;
  INSERT INTO dbo.orders_audit (order_id, amount)
  SELECT i.order_id, i.amount FROM inserted i;
  INSERT INTO dbo.orders_gone (order_id) SELECT d.order_id FROM deleted d;
END
GO
create or alter trigger trg_pay on dbo.payments after insert as
insert into dbo.pay_log (pay_id) select pay_id from inserted;
update dbo.accounts set balance = balance + i.amount
from dbo.accounts a join inserted i on i.account_id = a.id;
GO
ALTER TRIGGER dbo.trg_del ON dbo.items FOR DELETE AS
INSERT INTO dbo.items_hist (item_id) SELECT item_id FROM deleted
INSERT INTO dbo.items_log (n) SELECT COUNT(*) FROM deleted
GO
CREATE PROCEDURE dbo.kpi AS
BEGIN
  DECLARE @total MONEY
  SELECT @total = SUM(order_amount) FROM sales.orders
  INSERT INTO kpi.daily (total_amount) VALUES (@total)
  UPDATE kpi.state SET last_total = @total
END
GO
DECLARE @total MONEY
SELECT @total = SUM(order_amount) FROM sales.orders
INSERT INTO kpi.daily (total_amount) VALUES (@total)
DELETE FROM kpi.stale
GO
CREATE PROCEDURE dbo.dyn AS
BEGIN
  EXEC sp_executesql N'INSERT INTO dbo.t2 (a) SELECT a FROM dbo.t1';
  EXEC('INSERT INTO dbo.t4 (c) SELECT c FROM dbo.t3');
  EXECUTE (N'INSERT INTO dbo.t6 (e) SELECT f FROM dbo.t5');
END
