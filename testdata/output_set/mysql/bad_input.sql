SELECT key, value FROM t;
GRANT,SELECT ON t TO u;
