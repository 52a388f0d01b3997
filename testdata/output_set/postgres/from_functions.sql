SELECT e.item FROM orders o, jsonb_array_elements(o.items) AS e(item);
SELECT kv.key, kv.value FROM orders o CROSS JOIN LATERAL jsonb_each(o.attrs) AS kv;
SELECT u.tag FROM orders o CROSS JOIN LATERAL unnest(o.tags) AS u(tag);
SELECT u.tag, u.n FROM orders o CROSS JOIN LATERAL unnest(o.tags) WITH ORDINALITY AS u(tag, n);
SELECT r.a, r.b FROM ROWS FROM (unnest(ARRAY[1, 2]), generate_series(5, 7)) AS r(a, b);
SELECT t.x, r.a FROM t, ROWS FROM (unnest(t.arr)) AS r(a);
SELECT q.id FROM ((SELECT id, v FROM s) q);
CREATE FUNCTION f() RETURNS TABLE(x INT, y INT) AS $$ SELECT b_col, a_col FROM s $$ LANGUAGE sql; INSERT INTO t (x, y) SELECT x, y FROM f();
CREATE FUNCTION util.f() RETURNS TABLE(x INT) AS $$ SELECT b_col FROM s $$ LANGUAGE sql; INSERT INTO t (x) SELECT x FROM util.f();
