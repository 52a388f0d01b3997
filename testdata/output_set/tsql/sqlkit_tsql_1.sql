SELECT TOP 5 a = 1, [b] = x FROM #t AS t WITH (NOLOCK) OPTION(MAXDOP 1, LABEL = 'x')
GO
Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="a")), Alias(this=Column(this=Identifier(this="x")), alias=Identifier(this="b", quoted=true))], from_=From(this=Table(this=Identifier(this="t", temporary=true), alias=TableAlias(this=Identifier(this="t")), hints=[WithTableHint(expressions=[Var(this="NOLOCK")])])), limit=Limit(expression=Literal(this="5")), options=[QueryOption(this=Var(this="MAXDOP"), expression=Literal(this="1")), QueryOption(this=Var(this="LABEL"), expression=Literal(this="x", is_string=true))])
GO
DECLARE @X INT = 1, @Y VARCHAR(10)
GO
Declare(expressions=[DeclareItem(this=[Parameter(this=Var(this="X"))], kind=DataType(this="INT"), default=Literal(this="1")), DeclareItem(this=[Parameter(this=Var(this="Y"))], kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="10"))]))])
GO
EXEC sp_executesql @stmt = N'SELECT 1'
GO
EXEC MyProc @id = 7, @name = 'x'
GO
Execute(this=Table(this=Identifier(this="MyProc")), expressions=[EQ(this=Parameter(this=Var(this="id")), expression=Literal(this="7")), EQ(this=Parameter(this=Var(this="name")), expression=Literal(this="x", is_string=true))])
GO
SELECT DATEPART(dw, x), DATEDIFF(day, 0, y), CONVERT(VARCHAR(10), z, 120), TRY_CONVERT(INT, w)
GO
Select(expressions=[Extract(this=Var(this="DAYOFWEEK"), expression=Column(this=Identifier(this="x"))), DateDiff(this=TimeStrToTime(this=Column(this=Identifier(this="y"))), expression=TimeStrToTime(this=Literal(this="1900-01-01", is_string=true)), unit=Var(this="DAY")), Convert(this=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="10"))]), expression=Column(this=Identifier(this="z")), style=Literal(this="120")), Convert(this=DataType(this="INT"), expression=Column(this=Identifier(this="w")), safe=true)])
GO
SELECT DATEADD(qq, 1, x), DATEDIFF_BIG(HOUR, 1.5, '2021-01-01'), DATENAME(dw, x), DATETRUNC(month, 'foo')
GO
Select(expressions=[DateAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="1"), unit=Var(this="QUARTER")), DateDiff(this=Literal(this="2021-01-01", is_string=true), expression=Literal(this="1.5"), unit=Var(this="HOUR"), big_int=true), TimeToStr(this=Cast(this=Column(this=Identifier(this="x")), to=DataType(this="DATETIME2")), format=Literal(this="%A", is_string=true)), TimestampTrunc(this=Cast(this=Literal(this="foo", is_string=true), to=DataType(this="DATETIME2")), unit=Var(this="MONTH"))])
GO
IF @x = 1 BEGIN SELECT 1; END
GO
CREATE PROCEDURE dbo.p @a INT = 1 OUTPUT WITH RECOMPILE AS SELECT @a
GO
Create(this=StoredProcedure(this=Table(this=Identifier(this="p"), db=Identifier(this="dbo")), expressions=[ColumnDef(this=Parameter(this=Var(this="a")), kind=DataType(this="INT"), default=Literal(this="1"), output="OUTPUT")]), kind="PROCEDURE", expression=Block(expressions=[Select(expressions=[Parameter(this=Var(this="a"))])]), properties=Properties(expressions=[WithProcedureOptions(expressions=[Var(this="RECOMPILE")])]))
GO
CREATE PROCEDURE test(@v1 INTEGER = 1, @v2 CHAR(1) = 'c')
GO
Create(this=UserDefinedFunction(this=Table(this=Identifier(this="test")), expressions=[ColumnDef(this=Parameter(this=Var(this="v1")), kind=DataType(this="INT"), default=Literal(this="1")), ColumnDef(this=Parameter(this=Var(this="v2")), kind=DataType(this="CHAR", expressions=[DataTypeParam(this=Literal(this="1"))]), default=Literal(this="c", is_string=true))], wrapped=true), kind="PROCEDURE", expression=Block(expressions=["None"]))
GO
CREATE FUNCTION foo() RETURNS @contacts TABLE (first_name VARCHAR(50)) AS SELECT @fname
GO
Create(this=UserDefinedFunction(this=Table(this=Identifier(this="foo")), wrapped=true), kind="FUNCTION", expression=Select(expressions=[Parameter(this=Var(this="fname"))]), properties=Properties(expressions=[ReturnsProperty(this=Schema(this=Var(this="TABLE"), expressions=[ColumnDef(this=Identifier(this="first_name"), kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="50"))]))]), is_table=true, table=Parameter(this=Var(this="contacts")))]))
GO
SELECT * FROM t CROSS APPLY f(t.x) AS a OUTER APPLY (SELECT 1 AS y) AS b
GO
Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), joins=[Join(this=Lateral(this=Anonymous(this="f", expressions=[Column(this=Identifier(this="x"), table=Identifier(this="t"))]), alias=TableAlias(this=Identifier(this="a")), cross_apply=true)), Join(this=Lateral(this=Subquery(this=Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="y"))])), alias=TableAlias(this=Identifier(this="b"))))])
GO
INSERT INTO t (a) OUTPUT inserted.a INTO @log VALUES (1)
GO
Insert(this=Schema(this=Table(this=Identifier(this="t")), expressions=[Identifier(this="a")]), expression=Values(expressions=[Tuple(expressions=[Literal(this="1")])]), returning=Returning(expressions=[Column(this=Identifier(this="a"), table=Identifier(this="inserted"))], into=Parameter(this=Var(this="log"))))
GO
SELECT x::y, a.b::INT FROM t FOR XML PATH('r'), ROOT('x')
GO
Select(expressions=[ScopeResolution(this=Column(this=Identifier(this="x")), expression=DataType(this="USERDEFINED", kind="y")), Cast(this=Column(this=Identifier(this="b"), table=Identifier(this="a")), to=DataType(this="INT"))], from_=From(this=Table(this=Identifier(this="t"))), for_=ForClause(kind="XML", expressions=[QueryOption(this=XMLKeyValueOption(this=Var(this="PATH"), expression=Literal(this="r", is_string=true))), QueryOption(this=XMLKeyValueOption(this=Var(this="ROOT"), expression=Literal(this="x", is_string=true)))]))
GO
SELECT * FROM t FOR JSON PATH, INCLUDE_NULL_VALUES
GO
Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"))), for_=ForClause(kind="JSON", expressions=[QueryOption(this=Var(this="PATH")), QueryOption(this=Var(this="INCLUDE_NULL_VALUES"))]))
GO
COMMIT TRAN t1 WITH (DELAYED_DURABILITY = ON)
GO
Commit(this=Identifier(this="t1"), durability=true)
GO
BEGIN TRANSACTION @tran WITH MARK 'description'
GO
ROLLBACK TRANSACTION t1
GO
Rollback(this=Identifier(this="t1"))
GO
SELECT * INTO ##g FROM #t
GO
Select(expressions=[Star()], into=Into(this=Table(this=Identifier(this="g", global_=true))), from_=From(this=Table(this=Identifier(this="t", temporary=true))))
GO
CREATE TABLE #tmp (a INTEGER)
GO
Create(this=Schema(this=Table(this=Identifier(this="tmp", temporary=true)), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[TemporaryProperty()]))
GO
SELECT IIF(a > 1, 'x', 'y'), ISNULL(a, 0), LEN(b), FORMAT(c, 'yyyy-MM-dd'), FORMAT(n, 'N'), EOMONTH(d, 1)
GO
Select(expressions=[If(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), true=Literal(this="x", is_string=true), false=Literal(this="y", is_string=true)), Coalesce(this=Column(this=Identifier(this="a")), expressions=[Literal(this="0")], is_null=true), Length(this=Cast(this=Column(this=Identifier(this="b")), to=DataType(this="TEXT"))), TimeToStr(this=Column(this=Identifier(this="c")), format=Literal(this="%Y-%m-%d", is_string=true)), NumberToStr(this=Column(this=Identifier(this="n")), format=Literal(this="N", is_string=true)), LastDay(this=DateAdd(this=TsOrDsToDate(this=Column(this=Identifier(this="d"))), expression=Literal(this="1"), unit=Var(this="MONTH")))])
GO
SELECT HASHBYTES('SHA2_256', x), HASHBYTES('MD5', y), HASHBYTES('CRC', z), PARSENAME('a.b.c', 1), CHARINDEX(a, b)
GO
Select(expressions=[SHA2(this=Column(this=Identifier(this="x")), length=Literal(this="256")), MD5(this=Column(this=Identifier(this="y"))), Anonymous(this="HASHBYTES", expressions=[Literal(this="CRC", is_string=true), Column(this=Identifier(this="z"))]), SplitPart(this=Literal(this="a.b.c", is_string=true), delimiter=Literal(this=".", is_string=true), part_index=Literal(this="3")), StrPosition(this=Column(this=Identifier(this="b")), substr=Column(this=Identifier(this="a")))])
GO
SELECT JSON_QUERY(x), JSON_VALUE(x, '$.a'), COUNT_BIG(*), NEXT VALUE FOR s
