INSERT INTO t_lat (id, last_amount)
SELECT c.id, l.amount FROM customers c CROSS JOIN LATERAL (SELECT amount FROM orders o WHERE o.customer_id = c.id ORDER BY created DESC LIMIT 1) l;
INSERT INTO t_unnest (id, tag) SELECT id, unnest(tags) FROM items;
INSERT INTO t_unnest2 (n, v) SELECT u.n, u.v FROM unnest(ARRAY[1,2], ARRAY['a','b']) AS u(n, v);
INSERT INTO counters (k, v) SELECT k, v FROM staging ON CONFLICT (k) DO UPDATE SET v = counters.v + EXCLUDED.v;
INSERT INTO counters (k, v) VALUES (1, 2) ON CONFLICT DO NOTHING RETURNING k, v;
MERGE INTO target t USING source s ON t.id = s.id
WHEN MATCHED THEN UPDATE SET val = s.val
WHEN NOT MATCHED THEN INSERT (id, val) VALUES (s.id, s.val);
WITH RECURSIVE tree (id, parent_id, depth) AS (
  SELECT id, parent_id, 0 FROM nodes WHERE parent_id IS NULL
  UNION ALL SELECT n.id, n.parent_id, tree.depth + 1 FROM nodes n JOIN tree ON n.parent_id = tree.id)
INSERT INTO tree_depth (id, depth) SELECT id, depth FROM tree;
WITH moved AS (DELETE FROM queue WHERE done RETURNING id, payload) INSERT INTO archive (id, payload) SELECT id, payload FROM moved;
UPDATE accounts a SET balance = a.balance + t.delta FROM transfers t WHERE t.account_id = a.id;
DELETE FROM accounts a USING closed c WHERE c.id = a.id;
INSERT INTO agg (k, arr, js) SELECT k, array_agg(v ORDER BY v), jsonb_build_object('k', k, 'n', count(*)) FROM kv GROUP BY GROUPING SETS ((k), ());
SELECT DISTINCT ON (customer_id) customer_id, amount FROM orders ORDER BY customer_id, created DESC;
INSERT INTO w (id, prev, nxt) SELECT id, LAG(amount) OVER w1, LEAD(amount) OVER w1 FROM orders WINDOW w1 AS (PARTITION BY customer_id ORDER BY created);
CREATE MATERIALIZED VIEW mv_totals AS SELECT customer_id, sum(amount) AS total FROM orders GROUP BY customer_id;
SELECT * FROM generate_series(1, 3) g(n) JOIN orders o ON o.id = g.n;
INSERT INTO j (a) SELECT (payload->>'a')::int FROM events WHERE payload ? 'a';
CREATE FUNCTION add_order(p_id int, p_amount numeric) RETURNS void AS $fn$
DECLARE v_total numeric;
BEGIN
  SELECT sum(amount) INTO v_total FROM orders WHERE customer_id = p_id;
  INSERT INTO order_log (customer_id, total, added) VALUES (p_id, v_total, p_amount);
  FOR r IN SELECT id, amount FROM orders WHERE customer_id = p_id LOOP
    UPDATE order_facts SET amount = r.amount WHERE order_id = r.id;
  END LOOP;
  EXECUTE 'INSERT INTO dyn_log (id) SELECT id FROM orders WHERE id = ' || p_id;
END;
$fn$ LANGUAGE plpgsql;
CREATE TRIGGER trg_orders AFTER INSERT ON orders FOR EACH ROW EXECUTE FUNCTION add_order_trg();
DO $$ BEGIN INSERT INTO done_log (id) SELECT id FROM orders; END $$;
