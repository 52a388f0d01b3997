--
-- PostgreSQL database dump
--
SET statement_timeout = 0;

CREATE FUNCTION sales.load_daily(p_day date) RETURNS void
    LANGUAGE plpgsql
    AS $$
DECLARE
    v_total numeric := 0;
BEGIN
    SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day;
    INSERT INTO sales.daily_totals (day, total) VALUES (p_day, v_total);
END;
$$;

CREATE OR REPLACE FUNCTION sales.top_customers(p_limit integer) RETURNS TABLE(id integer, name text)
    LANGUAGE plpgsql
    AS $body$
BEGIN
    RETURN QUERY SELECT c.id, c.name FROM sales.customers c LIMIT p_limit;
END;
$body$;

CREATE FUNCTION sales.order_count(p_id integer) RETURNS bigint
    LANGUAGE sql
    BEGIN ATOMIC
        SELECT count(*) FROM sales.orders WHERE customer_id = p_id;
    END;

CREATE PROCEDURE sales.archive(p_before date) AS BEGIN
    INSERT INTO sales.orders_archive SELECT * FROM sales.orders WHERE order_date < p_before;
    DELETE FROM sales.orders WHERE order_date < p_before;
END;

DO $$
BEGIN
    UPDATE sales.orders SET status = 'closed' WHERE status = 'done';
END
$$;

IF EXISTS (SELECT 1 FROM sales.orders) THEN
    INSERT INTO sales.audit (note) VALUES ('orders present');
END IF;

SELECT id FROM sales.customers;
