VALUES (1, 'a');
VALUES (1), (1);
VALUES (5, 5);
VALUES (1, 2), (3), (4, 5, 6);
