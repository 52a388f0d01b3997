SELECT l.qty FROM orders o, TABLE(o.lines) l;
CREATE TYPE line_rec AS OBJECT (sku VARCHAR2(20), qty NUMBER);CREATE TYPE line_list AS TABLE OF line_rec;CREATE TABLE orders (id NUMBER, lines line_list);SELECT l.qty FROM orders o, TABLE(o.lines) l;
