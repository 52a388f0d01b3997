CREATE FUNCTION audit_fn() RETURNS trigger AS $$
BEGIN
  INSERT INTO orders_audit (order_id) VALUES (NEW.id);
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE FUNCTION audit2_fn() RETURNS trigger AS $$
BEGIN
  INSERT INTO items_audit (item_id) VALUES (NEW.item_no);
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;
CREATE TRIGGER trg2 AFTER INSERT ON sales.items FOR EACH ROW EXECUTE FUNCTION audit2_fn();
CREATE TRIGGER trg AFTER INSERT ON sales.orders FOR EACH ROW EXECUTE FUNCTION audit_fn();
