TYPE t_ids IS TABLE OF NUMBER;
CREATE OR REPLACE PROCEDURE load_p(p_id IN NUMBER, p_out OUT VARCHAR2) IS
  v_total NUMBER := 0;
  v_ids t_ids;
  v_name VARCHAR2(30);
BEGIN
  SELECT SUM(a) INTO v_total FROM t WHERE id = p_id;
END load_p;
/
