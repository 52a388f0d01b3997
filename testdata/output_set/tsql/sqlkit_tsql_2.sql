Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot()])), JSONExtractScalar(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a")])), Count(this=Star(), big_int=true), NextValueFor(this=Column(this=Identifier(this="s")))])
GO
TRUNCATE TABLE t WITH (PARTITIONS(1, 2 TO 5))
GO
ALTER TABLE a ALTER COLUMN b CHAR(10) COLLATE abc
GO
Alter(this=Table(this=Identifier(this="a")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="b"), dtype=DataType(this="CHAR", expressions=[DataTypeParam(this=Literal(this="10"))]), collate=Column(this=Var(this="abc")))])
GO
UPDATE t SET a = 1 OPTION(RECOMPILE)
GO
Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))], options=[QueryOption(this=Var(this="RECOMPILE"))])
GO
CREATE TABLE x (CONSTRAINT pk UNIQUE NONCLUSTERED (a DESC))
GO
Create(this=Schema(this=Table(this=Identifier(this="x")), expressions=[Constraint(this=Identifier(this="pk"), expressions=[UniqueColumnConstraint(this=NonClusteredColumnConstraint(this=[Ordered(this=Column(this=Identifier(this="a")), desc=true)]))])]), kind="TABLE")
GO
SELECT {d '2020-01-01'}
GO
Select(expressions=[Date(this=Literal(this="2020-01-01", is_string=true))])
GO
SELECT * FROM t begin
GO
SELECT begin FROM t
GO
SELECT 1 OPTION(NOPE)
GO
EXEC p 1
GO
Execute(this=Var(this="CALLED"), expressions=[Literal(this="1")])
GO
DECLARE @x INT
GO
Declare(expressions=[DeclareItem(this=[Parameter(this=Var(this="x"))], kind=DataType(this="INT"))])
GO
SELECT DATEPART(x, y)
GO
Select(expressions=[Anonymous(this="DATEPART", expressions=[Column(this=Identifier(this="x")), Column(this=Identifier(this="y"))])])
