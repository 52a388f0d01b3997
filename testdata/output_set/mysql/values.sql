VALUES ROW(1, 2), ROW(3, 4);
VALUES (1, 'a');
