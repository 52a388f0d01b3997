SELECT coalesce(EXCLUDED.qty, 0) + VALUES(price);
