CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'u', PASSWORD 'p''w');
CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'u', PASSWORD '********');
ALTER USER bob password = "secret";
ALTER USER bob password = '********';
CREATE SERVER s OPTIONS (password '********';
SELECT password FROM users;
