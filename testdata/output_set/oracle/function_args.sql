Select(expressions=[;
SELECT JSON_VALUE(doc, '$.a' RETURNING VARCHAR2(20)) AS v, b FROM t;
Select(expressions=[Alias(this=Anonymous(this="JSON_VALUE", expressions=[Column(this=Identifier(this="doc")), Literal(this="$.a", is_string=true)]), alias=Identifier(this="v")), Column(this=Identifier(this="b"))], from_=From(this=Table(this=Identifier(this="t"))));
SELECT TO_DATE(a DEFAULT b, c) FROM t;
SELECT TO_DATE(a DEFAULT 1 + 1 + 1 + 1 + 1 + 1 ON CONVERSION ERROR);
SELECT F(a DEFAULT;
