BEGIN
  BEGIN
    BEGIN
      INSERT INTO d (a) SELECT a FROM t;
    END;
  END;
END;
/
