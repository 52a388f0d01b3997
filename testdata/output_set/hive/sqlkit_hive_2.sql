SELECT * FROM t PIVOT (SUM(a) AS s, 'x' AS y FOR b IN ('p'));
Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), pivots=[Pivot(expressions=[Alias(this=Sum(this=Column(this=Identifier(this="a"))), alias=Identifier(this="s")), Alias(this=Literal(this="x", is_string=true), alias=Identifier(this="y"))], fields=[In(this=Column(this=Identifier(this="b")), expressions=[Literal(this="p", is_string=true)])], columns=[Identifier(this="p_s"), Identifier(this="p_y")], pivot_column_naming="agg_name_if_multiple")])));
SELECT x:a.b, a?::INT, CURDATE, CAST(x AS STRING);
Select(expressions=[JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a"), JSONPathKey(this="b")]), variant_extract=true), TryCast(this=Column(this=Identifier(this="a")), to=DataType(this="INT")), CurrentDate(), Cast(this=Column(this=Identifier(this="x")), to=DataType(this="TEXT"))]);
SELECT DATEDIFF(DAY, a, b), TO_DATE(x);
Select(expressions=[DateDiff(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a")), unit=Var(this="DAY")), TsOrDsToDate(this=Column(this=Identifier(this="x")))]);
ALTER TABLE t CHANGE COLUMN a;
SELECT FROM_UTC_TIMESTAMP(CAST(;
