INSERT INTO x VALUES (o.a, i.b);
SELECT r.id INTO v FROM dual;
CURSOR inline_1 FOR SELECT b FROM u WHERE k = v;
INSERT INTO x VALUES (__cursor__inline_0.a, __cursor__inline_1.b);
