SELECT total = SUM(amount) FROM s
GO
INSERT INTO x (a) SELECT total = amount + 1 FROM s
