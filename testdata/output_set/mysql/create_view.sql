CREATE VIEW big_orders AS SELECT o.id, o.amount - o.discount AS net FROM orders o WHERE o.amount > 100;
CREATE VIEW s.v AS SELECT a FROM t;
CREATE VIEW v AS SELECT a FROM t;
CREATE VIEW v (total, cnt) AS SELECT SUM(x) AS s, COUNT(*) AS c FROM t;
CREATE VIEW v (b, a, Extra) AS SELECT a, b FROM t;
CREATE VIEW v (Amount) AS SELECT amount FROM t; CREATE TABLE w AS SELECT amount FROM v; CREATE VIEW v (Amount) AS SELECT amount FROM u;
SELECT x FROM v; CREATE VIEW v (y) AS SELECT x FROM t;
CREATE VIEW v (a) AS SELECT x FROM t; CREATE VIEW v (a) AS SELECT y FROM u;
