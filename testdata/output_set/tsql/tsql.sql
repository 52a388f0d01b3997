DECLARE c CURSOR FOR SELECT a FROM t
GO
DECLARE c CURSOR LOCAL FAST_FORWARD READ_ONLY FOR SELECT a FROM t
GO
declare c cursor static scroll_locks for select a from t
GO
DECLARE c CURSOR SELECT a FROM t
GO
DECLARE c CURSOR
GO
DECLARE c CURSOR FOR
GO
DECLARE c INSENSITIVE SCROLL CURSOR FOR SELECT a FROM t
GO
DECLARE @x INT foo
GO
DECLARE @x INT, @y VARCHAR(10)
GO
Declare(expressions=[DeclareItem(this=[Parameter(this=Var(this="x"))], kind=DataType(this="INT")), DeclareItem(this=[Parameter(this=Var(this="y"))], kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="10"))]))])
GO
DECLARE OR REPLACE @x INT
GO
Declare(expressions=[DeclareItem(this=[Parameter(this=Var(this="x"))], kind=DataType(this="INT"))], replace=true)
GO
FETCH NEXT FROM c INTO @a, @b
GO
fetch next from c into @a , @b
GO
FETCH NEXT FROM c INTO @a,@b
GO
FETCH c INTO @a
GO
FETCH NEXT FROM c
GO
FETCH PRIOR FROM c INTO @a
GO
FETCH NEXT c INTO @a
GO
FETCH NEXT FROM c INTO ,
GO
FETCH c INTO a, b
GO
close    c
GO
DECLARE c CURSOR FOR SELECT a FROM t; OPEN c; FETCH NEXT FROM c INTO @a; CLOSE c
GO
Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a"), Identifier(this="b")]), expression=Table(this=Identifier(this="p"), db=Identifier(this="dbo")))
GO
INSERT INTO t (a, b) EXEC dbo.p
GO
INSERT INTO t (a, b) EXECUTE dbo.p
GO
INSERT INTO t (a, b) EXEC dbo.p 1, 2
GO
INSERT INTO t SELECT a FROM u
GO
INSERT INTO t VALUES (1)
