CREATE TABLE t (a int) TABLESPACE fast;
CREATE TABLE t (a int);
CREATE TABLE t (a int)
  tablespace fast
;
CREATE TABLE t (a int)
;
CREATE INDEX i ON t (a) WITH (fillfactor = 70) TABLESPACE idx WHERE a > 0;
CREATE INDEX i ON t (a) WITH (fillfactor = 70) WHERE a > 0;
ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a) USING INDEX TABLESPACE idx;
ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a) USING INDEX;
CREATE MATERIALIZED VIEW mv TABLESPACE fast AS SELECT a FROM t;
CREATE MATERIALIZED VIEW mv AS SELECT a FROM t;
CREATE TABLESPACE fast LOCATION '/ssd'; DROP TABLESPACE fast;
ALTER TABLE t SET TABLESPACE fast;
SELECT schemaname, tablespace FROM pg_tables WHERE tablespace IS NULL;
CREATE VIEW v AS SELECT spcname tablespace FROM pg_tablespace;
CREATE TABLE t (a text DEFAULT ' TABLESPACE z') /* TABLESPACE x */ -- TABLESPACE y
  TABLESPACE w;
CREATE TABLE t (a text DEFAULT ' TABLESPACE z') /* TABLESPACE x */ -- TABLESPACE y;
CREATE FUNCTION f() RETURNS void AS $$ CREATE TABLE x (a int) TABLESPACE y $$;
table shorthand;
SELECT 1; table orders; TABLE items;
SELECT 1;
SELECT * FROM orders;
SELECT * FROM items;
CREATE SCHEMA sales CREATE TABLE orders (id INT) CREATE VIEW v AS SELECT id FROM orders;
CREATE SCHEMA sales;
CREATE TABLE sales.orders (id INT);
CREATE VIEW sales.v AS SELECT id FROM sales.orders;
CREATE SCHEMA sales CREATE TABLE other.t (id INT) CREATE VIEW other.v AS SELECT id FROM t;
CREATE TABLE other.t (id INT);
CREATE VIEW other.v AS SELECT id FROM sales.t;
CREATE VIEW s.v AS SELECT * FROM t JOIN u.w ON t.a = w.a; CREATE VIEW v AS SELECT * FROM t;
CREATE VIEW s.v AS SELECT * FROM s.t JOIN u.w ON t.a = w.a;
CREATE VIEW v AS SELECT * FROM t;
CREATE VIEW s.v AS WITH x AS (SELECT a FROM t) SELECT a FROM x;
CREATE VIEW s.v AS WITH x AS (SELECT a FROM s.t) SELECT a FROM x;
CREATE TABLE t (a INT) TABLESPACE fast;
CREATE TABLE t (a INT);
/* Name: orders; Type: TABLE; Schema: sales; Owner: app */ CREATE TABLE sales.orders (id INT NOT NULL, customer_id INT, amount DECIMAL(10, 2), note TEXT DEFAULT 'kept in TABLESPACE fast');
/* Name: big_orders; Type: VIEW; Schema: sales; Owner: app */ CREATE VIEW sales.big_orders AS SELECT o.id, o.amount FROM sales.orders AS o WHERE (o.amount > CAST((1000) AS DECIMAL));
SELECT * FROM big_orders;
ALTER TABLE ONLY sales.orders ADD CONSTRAINT orders_pkey PRIMARY KEY (id) USING INDEX;
