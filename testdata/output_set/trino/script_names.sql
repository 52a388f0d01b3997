USE of two parts;
USE db1.schema1; INSERT INTO t2 SELECT id FROM orders;
