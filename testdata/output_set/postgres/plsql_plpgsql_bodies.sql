CREATE FUNCTION f(integer) RETURNS integer AS $$
DECLARE x integer;
BEGIN
  x := $1;
  RETURN x;
END;
$$ LANGUAGE plpgsql;
CREATE FUNCTION test2(integer, integer) RETURNS integer AS 'select $1 + $2;' LANGUAGE sql;
CREATE FUNCTION test3(x integer) RETURNS integer AS $$
BEGIN
  RETURN x + 1;
END;
$$ LANGUAGE plpgsql;
