    TABLE items;
    TABLE orders;
    TABLE T;
    TABLE t;
    TABLE u;
from DDL;
  TABLE t;
