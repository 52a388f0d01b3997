CREATE OR REPLACE FUNCTION sales.load_0(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_0 LOOP
    INSERT INTO sales.target_0 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_1(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_1 LOOP
    INSERT INTO sales.target_1 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_2(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_2 LOOP
    INSERT INTO sales.target_2 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_3(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_3 LOOP
    INSERT INTO sales.target_3 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_4(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_4 LOOP
    INSERT INTO sales.target_4 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_5(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_5 LOOP
    INSERT INTO sales.target_5 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_6(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_6 LOOP
    INSERT INTO sales.target_6 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_7(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_7 LOOP
    INSERT INTO sales.target_7 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_8(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_8 LOOP
    INSERT INTO sales.target_8 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_9(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_9 LOOP
    INSERT INTO sales.target_9 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_10(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_10 LOOP
    INSERT INTO sales.target_10 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_11(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_11 LOOP
    INSERT INTO sales.target_11 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_12(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_12 LOOP
    INSERT INTO sales.target_12 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_13(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_13 LOOP
    INSERT INTO sales.target_13 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_14(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_14 LOOP
    INSERT INTO sales.target_14 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_15(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_15 LOOP
    INSERT INTO sales.target_15 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_16(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_16 LOOP
    INSERT INTO sales.target_16 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_17(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_17 LOOP
    INSERT INTO sales.target_17 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_18(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_18 LOOP
    INSERT INTO sales.target_18 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_19(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_19 LOOP
    INSERT INTO sales.target_19 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_20(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_20 LOOP
    INSERT INTO sales.target_20 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_21(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_21 LOOP
    INSERT INTO sales.target_21 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_22(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_22 LOOP
    INSERT INTO sales.target_22 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_23(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_23 LOOP
    INSERT INTO sales.target_23 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_24(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_24 LOOP
    INSERT INTO sales.target_24 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_25(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_25 LOOP
    INSERT INTO sales.target_25 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_26(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_26 LOOP
    INSERT INTO sales.target_26 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_27(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_27 LOOP
    INSERT INTO sales.target_27 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_28(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_28 LOOP
    INSERT INTO sales.target_28 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION sales.load_29(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  r record;
BEGIN
  SELECT sum(amount) INTO v_total FROM sales.orders WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days (day, total) VALUES (p_day, v_total);
  END IF;
  FOR r IN SELECT id, amount FROM sales.staging_29 LOOP
    INSERT INTO sales.target_29 (id, amount) VALUES (r.id, r.amount);
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

