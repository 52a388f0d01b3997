INSERT INTO a (x) SELECT x FROM b;
INSERT INTO c (y)
SELECT y FROM d;
ï»¿SELECT 2;
ÿþ bad bytes;
INSERT INTO e (z) SELECT z FROM f;
