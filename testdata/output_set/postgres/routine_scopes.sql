CREATE TABLE src (total numeric, id int);
CREATE FUNCTION f() RETURNS void AS $$
DECLARE total numeric := 0;
BEGIN
  INSERT INTO out_t (amount) SELECT total FROM src;
END;
$$ LANGUAGE plpgsql;
CREATE FUNCTION ar_total(p_customer int) RETURNS numeric AS $$
BEGIN
  RETURN (SELECT SUM(i.amount) FROM ar.invoices i WHERE i.customer_id = p_customer);
END;
$$ LANGUAGE plpgsql;
INSERT INTO rpt.totals (total) SELECT ar_total(c.id) FROM crm.customers c;
CREATE FUNCTION recent(p_days int) RETURNS TABLE (order_id int, order_total numeric) AS $$
BEGIN
  RETURN QUERY SELECT o.id, o.amount FROM sales.orders o WHERE o.day > p_days;
END;
$$ LANGUAGE plpgsql;
INSERT INTO rpt.recent (id, total) SELECT r.order_id, r.order_total FROM recent(7) r;
CREATE FUNCTION f() RETURNS void AS $$
DECLARE r payments%ROWTYPE;
BEGIN
  SELECT * INTO r FROM payments WHERE id = 1;
  INSERT INTO ledger (amount, payer) VALUES (r.amount, r.payer);
END;
$$ LANGUAGE plpgsql;
