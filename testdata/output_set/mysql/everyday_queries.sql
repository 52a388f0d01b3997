SELECT sysdate, user, CURRENT_USER FROM t;
