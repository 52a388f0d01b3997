INSERT INTO t_unnest (id, tag, pos) SELECT i.id, t.tag, t.pos FROM items i CROSS JOIN UNNEST(i.tags) WITH ORDINALITY AS t (tag, pos);
CREATE TABLE ctas WITH (format = 'ORC') AS SELECT id, map_agg(k, v) AS m, array_agg(v) AS a FROM kv GROUP BY id;
INSERT INTO w (id, v) SELECT id, element_at(m, 'x') FROM ctas;
SELECT id, approx_percentile(v, 0.5) FROM kv GROUP BY id;
INSERT INTO lat (id, n) SELECT c.id, x.n FROM customers c, LATERAL (SELECT count(*) AS n FROM orders o WHERE o.cid = c.id) x;
SELECT * FROM TABLE(sequence(1, 3));
