--
-- PostgreSQL database dump
--

SET statement_timeout = 0;
SET client_encoding = 'UTF8';
SELECT pg_catalog.set_config('search_path', '', false);
SET default_tablespace = '';

CREATE SCHEMA sales;

ALTER SCHEMA sales OWNER TO app;

--
-- Name: orders; Type: TABLE; Schema: sales; Owner: app
--

CREATE TABLE sales.orders (
    id integer NOT NULL,
    customer_id integer,
    amount numeric(10,2),
    note text DEFAULT 'kept in TABLESPACE fast'
)
TABLESPACE fast;

ALTER TABLE sales.orders OWNER TO app;

CREATE SEQUENCE sales.orders_id_seq
    AS integer
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;

ALTER SEQUENCE sales.orders_id_seq OWNED BY sales.orders.id;

--
-- Name: big_orders; Type: VIEW; Schema: sales; Owner: app
--

CREATE VIEW sales.big_orders AS
 SELECT o.id,
    o.amount
   FROM orders o
  WHERE (o.amount > (1000)::numeric);

TABLE big_orders;

ALTER TABLE ONLY sales.orders
    ADD CONSTRAINT orders_pkey PRIMARY KEY (id) USING INDEX TABLESPACE idx;

CREATE INDEX orders_customer_idx ON sales.orders USING btree (customer_id) TABLESPACE idx;

--
-- PostgreSQL database dump complete
--;
