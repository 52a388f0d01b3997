SELECT a.x FROM a JOIN b ON a.id = b.id AND b.k IN (SELECT u.k FROM u WHERE u.x = a.x);
SELECT * FROM (a JOIN b ON a.id = b.id);
