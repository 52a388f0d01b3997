SELECT id, tag FROM posts LATERAL VIEW explode(tags) t AS tag;
SELECT pos, val FROM p LATERAL VIEW posexplode(arr) x AS pos, val;
SELECT v FROM p LATERAL VIEW OUTER explode(map(k, w)) x AS v;
SELECT y FROM p LATERAL VIEW explode(a) t1 AS x LATERAL VIEW explode(x) t2 AS y;
SELECT x FROM p LATERAL VIEW explode(array(1, 2)) t AS x;
SELECT id FROM posts LATERAL VIEW explode(tags) t AS tag;
SELECT tag FROM posts LATERAL VIEW explode(tags) t AS tag;
