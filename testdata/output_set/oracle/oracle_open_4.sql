PROMPT it's
SELECT a(+) FROM t;
REM x
