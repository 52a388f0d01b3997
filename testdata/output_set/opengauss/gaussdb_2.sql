CALL "q"(1);
SELECT CAST(x AS TRIGGER);
/
Select(expressions=[Cast(this=Column(this=Identifier(this="x")), to=DataType(this="USERDEFINED", kind=Identifier(this="TRIGGER")))]);
/
SELECT CAST(x AS INTERVAL YEAR(2));
Select(expressions=[Cast(this=Column(this=Identifier(this="x")), to=DataType(this=Interval(unit=Var(this="YEAR")), expressions=[DataTypeParam(this=Literal(this="2"))]))]);
SELECT CAST(x AS INTERVAL DAY(3) TO SECOND(6));
Select(expressions=[Cast(this=Column(this=Identifier(this="x")), to=DataType(this=Interval(unit=IntervalSpan(this=Var(this="DAY"), expression=Var(this="SECOND"))), expressions=[DataTypeParam(this=Literal(this="6"))]))]);
SELECT CAST(x AS INTERVAL DAY(3) TO SECOND);
Select(expressions=[Cast(this=Column(this=Identifier(this="x")), to=DataType(this=Interval(unit=IntervalSpan(this=Var(this="DAY"), expression=Var(this="SECOND"))), expressions=[DataTypeParam(this=Literal(this="3"))]))]);
SELECT CAST(x AS BIT VARYING(10)), CAST(y AS BIT VARYING), CAST(z AS BIT(8));
Select(expressions=[Cast(this=Column(this=Identifier(this="x")), to=DataType(this="USERDEFINED", expressions=[DataTypeParam(this=Literal(this="10"))], kind=Identifier(this="VARBIT"))), Cast(this=Column(this=Identifier(this="y")), to=DataType(this="USERDEFINED", kind=Identifier(this="VARBIT"))), Cast(this=Column(this=Identifier(this="z")), to=DataType(this="BIT", expressions=[DataTypeParam(this=Literal(this="8"))]))]);
SELECT INTERVAL '1 day';
Select(expressions=[Interval(this=Literal(this="1", is_string=true), unit=Var(this="DAY"))]);
SELECT a INTO l_a FROM t;
Select(expressions=[Column(this=Identifier(this="a"))], into=Into(this=Identifier(this="l_a")), from_=From(this=Table(this=Identifier(this="t"))));
SELECT a, b INTO l_a, l_b FROM t;
Select(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))], into=Into(this=Tuple(expressions=[Identifier(this="l_a"), Identifier(this="l_b")])), from_=From(this=Table(this=Identifier(this="t"))));
SELECT a BULK COLLECT INTO l_arr FROM t;
Select(expressions=[Column(this=Identifier(this="a"))], into=Into(bulk_collect=true, expressions=[Column(this=Identifier(this="l_arr"))]), from_=From(this=Table(this=Identifier(this="t"))));
SELECT * INTO TEMPORARY TABLE t2 FROM t;
Select(expressions=[Star()], into=Into(this=Table(this=Identifier(this="t2")), temporary=true), from_=From(this=Table(this=Identifier(this="t"))));
SELECT * INTO UNLOGGED t2 FROM t;
Select(expressions=[Star()], into=Into(this=Table(this=Identifier(this="t2")), unlogged=true), from_=From(this=Table(this=Identifier(this="t"))));
SHOW search_path;
Show(this=Var(this="search_path"));
RENAME TABLE s.a TO s.b;
Alter(this=Table(this=Identifier(this="a"), db=Identifier(this="s")), kind="TABLE", actions=[AlterRename(this=Table(this=Identifier(this="b"), db=Identifier(this="s")))]);
RENAME a TO b;
RENAME TABLE a b;
UPDATE t SET a = 1 RETURNING a INTO l_a;
Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))], returning=Returning(expressions=[Column(this=Identifier(this="a"))], into=Identifier(this="l_a")));
UPDATE t SET a = 1 RETURNING a, b INTO l_a, l_b;
Update(this=Table(this=Identifier(this="t")), expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))], returning=Returning(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))], into=Into(expressions=[Identifier(this="l_a"), Identifier(this="l_b")])));
DELETE FROM t RETURNING id BULK COLLECT INTO l_ids, l_names;
Delete(this=Table(this=Identifier(this="t")), returning=Returning(expressions=[Column(this=Identifier(this="id"))], into=Into(bulk_collect=true, expressions=[Identifier(this="l_ids"), Identifier(this="l_names")])));
CREATE FUNCTION f(x INOUT INT, y VARIADIC INT) RETURNS SETOF INT AS 'x';
/
Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), expressions=[ColumnDef(this=Identifier(this="x"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=InOutColumnConstraint(input_=true, output=true))]), ColumnDef(this=Identifier(this="y"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=Var(this="VARIADIC"))])], wrapped=true), kind="FUNCTION", expression=Literal(this="x", is_string=true), properties=Properties(expressions=[ReturnsProperty(this=DataType(this="INT"))]));
/
CREATE FUNCTION f(INOUT x INT) RETURNS SETOF TABLE (a INT) AS 'x';
/
Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), expressions=[ColumnDef(this=Identifier(this="x"), kind=DataType(this="INT"), constraints=[InOutColumnConstraint(input_=true, output=true)])], wrapped=true), kind="FUNCTION", expression=Literal(this="x", is_string=true), properties=Properties(expressions=[ReturnsProperty(this=Schema(this=Var(this="TABLE"), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), is_table=true)]));
/
CREATE TABLE t2 AS TABLE t1;
