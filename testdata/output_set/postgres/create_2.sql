PREPARE recent(int, text) AS SELECT id FROM users WHERE age > $1 AND city = $2 AND note = '$1';
CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE RECENT(30, 'Oslo');
CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE recent(abs(-30), 'Oslo');
PREPARE q AS SELECT $1, $10 FROM t; CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE q(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
Select(expressions=[Literal(this="1"), Literal(this="10")];
CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE other(1);
