-- =============================================================================
-- Routine 0 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_0(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_0 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_0 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_0 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_0 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_0 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_0 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_0 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_0 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 1 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_1(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_1 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_1 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_1 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_1 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_1 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_1 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_1 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_1 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 2 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_2(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_2 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_2 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_2 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_2 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_2 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_2 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_2 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_2 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 3 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_3(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_3 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_3 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_3 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_3 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_3 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_3 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_3 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_3 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 4 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_4(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_4 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_4 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_4 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_4 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_4 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_4 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_4 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_4 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 5 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_5(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_5 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_5 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_5 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_5 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_5 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_5 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_5 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_5 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 6 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_6(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_6 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_6 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_6 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_6 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_6 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_6 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_6 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_6 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 7 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_7(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_7 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_7 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_7 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_7 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_7 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_7 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_7 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_7 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 8 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_8(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_8 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_8 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_8 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_8 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_8 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_8 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_8 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_8 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 9 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_9(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_9 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_9 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_9 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_9 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_9 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_9 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_9 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_9 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 10 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_10(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_10 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_10 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_10 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_10 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_10 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_10 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_10 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_10 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 11 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_11(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_11 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_11 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_11 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_11 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_11 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_11 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_11 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_11 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 12 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_12(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_12 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_12 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_12 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_12 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_12 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_12 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_12 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_12 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 13 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_13(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_13 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_13 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_13 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_13 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_13 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_13 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_13 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_13 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 14 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_14(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_14 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_14 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_14 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_14 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_14 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_14 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_14 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_14 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 15 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_15(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_15 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_15 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_15 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_15 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_15 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_15 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_15 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_15 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 16 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_16(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_16 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_16 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_16 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_16 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_16 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_16 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_16 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_16 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 17 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_17(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_17 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_17 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_17 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_17 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_17 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_17 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_17 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_17 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 18 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_18(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_18 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_18 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_18 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_18 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_18 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_18 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_18 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_18 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 19 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_19(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_19 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_19 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_19 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_19 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_19 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_19 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_19 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_19 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 20 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_20(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_20 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_20 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_20 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_20 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_20 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_20 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_20 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_20 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 21 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_21(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_21 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_21 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_21 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_21 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_21 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_21 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_21 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_21 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 22 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_22(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_22 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_22 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_22 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_22 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_22 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_22 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_22 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_22 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 23 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_23(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_23 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_23 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_23 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_23 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_23 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_23 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_23 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_23 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 24 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_24(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_24 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_24 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_24 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_24 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_24 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_24 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_24 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_24 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 25 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_25(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_25 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_25 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_25 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_25 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_25 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_25 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_25 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_25 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 26 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_26(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_26 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_26 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_26 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_26 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_26 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_26 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_26 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_26 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 27 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_27(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_27 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_27 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_27 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_27 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_27 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_27 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_27 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_27 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 28 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_28(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_28 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_28 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_28 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_28 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_28 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_28 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_28 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_28 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

-- =============================================================================
-- Routine 29 (PL/pgSQL): loads the daily figures of one region into the marts.
-- Owner: data platform team. Schedule: nightly, after the staging loads.
-- Change log: 2024-01-10 first version; 2024-06-02 archive branch added;
--             2025-02-14 batch loop and error table added.
-- =============================================================================
CREATE OR REPLACE FUNCTION sales.load_29(p_day date, p_region text) RETURNS numeric AS $$
DECLARE
  v_total numeric := 0;
  v_count integer;
BEGIN
  SELECT sum(amount), count(*) INTO v_total, v_count FROM sales.orders
  WHERE order_date = p_day AND region = p_region;
  IF v_total > 1000 THEN
    INSERT INTO sales.big_days_29 (day, total) VALUES (p_day, v_total);
  ELSE
    INSERT INTO sales.small_days_29 (day, total, n) VALUES (p_day, v_total, v_count);
  END IF;
  INSERT INTO sales.history_29 (id, amount, region)
  SELECT id, amount * 1.1, region FROM sales.orders WHERE order_date = p_day;
  UPDATE sales.history_29 SET amount = amount + 1 WHERE region = p_region;
  FOR r IN SELECT id, amount, region FROM sales.staging_29 WHERE day = p_day LOOP
    IF r.amount > 100 THEN
      INSERT INTO sales.large_29 (id, amount) VALUES (r.id, r.amount);
    ELSIF r.amount > 10 THEN
      INSERT INTO sales.medium_29 (id, amount) VALUES (r.id, r.amount * 2);
    ELSE
      UPDATE sales.small_days_29 SET n = n + 1 WHERE day = p_day;
    END IF;
  END LOOP;
  RETURN v_total;
END;
$$ LANGUAGE plpgsql;

