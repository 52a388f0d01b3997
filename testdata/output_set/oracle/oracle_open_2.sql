PROMPT x
SELECT a FROM t, s WHERE t.id = s.id(+);
SELECT 'x;