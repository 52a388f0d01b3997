CREATE FUNCTION g() RETURNS void AS $$
DECLARE cur refcursor; v numeric; w text;
BEGIN
  OPEN cur FOR SELECT amount, payer FROM payments;
  FETCH cur INTO v, w;
  INSERT INTO ledger (amount, payer) VALUES (v, w);
  CLOSE cur;
END;
$$ LANGUAGE plpgsql;
