INSERT ALL INTO t (id, at) VALUES (id, SYSDATE) SELECT id, amount FROM s;
INSERT ALL INTO t (id, total) VALUES (id, amount * 2) INTO u (k) VALUES (amount) SELECT id, amount FROM s;
MERGE INTO tgt t USING src s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = s.v DELETE WHERE (t.v < 0) WHEN NOT MATCHED THEN INSERT (id, v) VALUES (s.id, s.v);
MERGE INTO tgt t USING src s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = s.v WHERE s.v > 0 DELETE WHERE t.v < 0 WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id);
