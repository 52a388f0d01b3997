DECLARE
  v_count integer := 0;
  v_copy text := p_a;
  v_sum int := a + 1;
  v_now timestamp := now();
  v_c text := coalesce(p_a, 0);
  v_u text := upper('x');
  v_cat text := upper(p_a) || p_tab;
  v_name text;
BEGIN
  NULL;
END;
