SELECT c.id FROM srv1.salesdb.dbo.customers c
GO
INSERT INTO t (id) SELECT id FROM srv1.salesdb.dbo.customers
