SELECT x, y + 1 AS z FROM t1;
WITH c AS (SELECT a FROM s) SELECT a, 'k' AS k FROM c;
INSERT INTO t2 (a, b) SELECT x, y + 1 FROM t1;
