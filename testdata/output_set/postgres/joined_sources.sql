SELECT s.q, p.name FROM (SELECT pid, SUM(qty) AS q FROM sales GROUP BY pid) s JOIN products p ON s.pid = p.id;
SELECT a.x, b.y FROM (SELECT x FROM t1) a, (SELECT y FROM t2) b;
SELECT t1.id AS a FROM t1 JOIN t2 USING (id);
SELECT id FROM t1 JOIN t2 USING (id);
CREATE TABLE t1 (id INT, a INT); CREATE TABLE t2 (id INT, b INT); SELECT t2.id AS k FROM t1 NATURAL JOIN t2;
CREATE TABLE t1 (id INT, a INT); CREATE TABLE t2 (id INT, b INT); SELECT id FROM t1 NATURAL JOIN t2;
CREATE TABLE events (id INT, at DATE); CREATE TABLE events_2024 (kind TEXT) INHERITS (events); INSERT INTO x (id, name) SELECT e.id, u.name FROM events e JOIN users u ON e.id = u.id;
CREATE TABLE events (id INT); CREATE TABLE events_2024 (kind TEXT) INHERITS (events); INSERT INTO x (id, kind) SELECT u.id, e.kind FROM users u JOIN events e ON e.id = u.id;
