SET @x = p1;
