INSERT INTO sales.top_orders(order_id, total) SELECT o.id, o.amount FROM orders o;
INSERT INTO f(a, b) SELECT x, y FROM s;INSERT INTO f(a, b) SELECT y, z FROM r;
INSERT INTO f(a, b, c) SELECT x, y FROM s; INSERT INTO f(a) SELECT p, q FROM r;
INSERT INTO f(a) SELECT x FROM s UNION SELECT y FROM r;
