Create(this=Table(this=Identifier(this="t2")), kind="TABLE", expression=Table(this=Identifier(this="t1")));
INSERT WHEN c1 < 4 THEN INTO t1 ELSE INTO t2 SELECT * FROM src;
INSERT FIRST WHEN c1 < 4 THEN INTO t1 SELECT * FROM src;
INSERT INTO t TABLE s;
Insert(this=Table(this=Identifier(this="t")), expression=Table(this=Identifier(this="s")));
