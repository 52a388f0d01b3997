CREATE TABLE t AS SELECT * FROM read_csv_auto('data.csv');
INSERT INTO t2 SELECT id, UNNEST(tags) AS tag FROM t;
INSERT INTO t3 SELECT * EXCLUDE (secret) FROM t;
SELECT id, list(v ORDER BY v) FROM t GROUP BY ALL;
PIVOT t ON region USING SUM(amount);
INSERT INTO t4 SELECT a.id, b.v FROM a ASOF JOIN b ON a.id = b.id AND a.ts >= b.ts;
