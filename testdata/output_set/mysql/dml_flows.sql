INSERT INTO t (key) VALUES (1);
INSERT INTO t (a, key) VALUES (1, 2);
SELECT count(*) FILTER (WHERE status = 'paid') AS paid FROM orders;
SELECT JSON_UNQUOTE(doc->'$.c') AS c FROM t;
INSERT INTO x (c) SELECT JSON_UNQUOTE(doc->>'$.c') FROM t;
