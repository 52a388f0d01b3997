BEGIN
  FOR r IN SELECT a, b FROM t LOOP NULL; END LOOP;
  FOR v IN SELECT unnest(ARRAY['x', 'y']) LOOP
    EXECUTE 'SELECT count(*) FROM ' || v INTO n;
  END LOOP;
  EXECUTE 'SELECT max(x) FROM ' || p_tab INTO v_max;
  EXECUTE 'INSERT INTO log SELECT ' || '1';
  FOR i IN 1..10 LOOP k := i; END LOOP;
END;
