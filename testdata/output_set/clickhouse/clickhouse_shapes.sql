CREATE TABLE t (id UInt64, name String, tags Array(String)) ENGINE = MergeTree ORDER BY id;
INSERT INTO t2 (id, tag) SELECT id, tag FROM t ARRAY JOIN tags AS tag;
CREATE MATERIALIZED VIEW mv TO totals AS SELECT id, count() AS n, uniqExact(name) AS u FROM t GROUP BY id;
INSERT INTO t3 SELECT id, name FROM t FINAL PREWHERE id > 10 LIMIT 1 BY id;
SELECT id, argMax(name, id) FROM t GROUP BY id WITH TOTALS;
