SELECT SUM(a) AS s, s AS h FROM t;
