SELECT COUNT(a, b, c) FROM t;
SELECT CAST(x AS;
SELECT 1; SHOW x;
SHOW TABLES;
Table(this=Identifier(this="c"), db=Identifier(this="b"), catalog=Identifier(this="a"));
SELECT x -> 'en-US', 'u00fc' + 'u00e9' +;
  SELECT x -> 'en-US', 'u00fc' + 'u00e9' [4m+[0m;
SELECT x -> 'en-US', 'u00fc' + 'u00e9';
Select(expressions=[Star()]);
