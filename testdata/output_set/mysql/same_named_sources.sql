WITH orders AS (SELECT id FROM orders) UPDATE big, orders SET big.id = orders.id;
