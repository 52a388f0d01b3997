DELETE FROM t WHERE a = 1;
DELETE t1, t2 FROM t1 JOIN t2 ON t1.id = t2.id WHERE t2.flag = 1;
DELETE FROM t;
DELETE FROM films USING producers p WHERE films.producer_id = p.id;
WITH x AS (SELECT id FROM src) DELETE FROM x WHERE id = 1;
