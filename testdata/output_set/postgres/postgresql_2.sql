CREATE INDEX orders_customer_idx ON sales.orders USING btree(customer_id);
