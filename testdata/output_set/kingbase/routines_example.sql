CREATE OR REPLACE FUNCTION sales.load_daily(p_day date) RETURNS void AS $$
DECLARE
  v_total numeric := 0;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day;
  INSERT INTO sales.daily_totals (day, total) VALUES (p_day, v_total);
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION copy_staging() RETURNS void AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT id, amount FROM staging LOOP
    INSERT INTO target (id, amount) VALUES (r.id, r.amount);
  END LOOP;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION count_parts() RETURNS integer AS $$
DECLARE
  tbl text;
  n integer;
BEGIN
  FOR tbl IN SELECT unnest(ARRAY['o_23', 'o_24']) LOOP
    EXECUTE 'SELECT count(*) FROM ' || tbl INTO n;
  END LOOP;
  RETURN n;
END;
$$ LANGUAGE plpgsql;
