Create(this=Table(this=Identifier(this="mv")), kind="VIEW", expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), properties=Properties(expressions=[MaterializedProperty()]));
REFRESH ON DEMAND;
REFRESH COMPLETE NEXT SYSDATE + 1;
REFRESH COMPLETE START WITH SYSDATE NEXT SYSDATE + 1/24;
REFRESH FAST WITH PRIMARY KEY;
REFRESH FAST WITH ROWID ON DEMAND;
CREATE MATERIALIZED VIEW mv;
CREATE MATERIALIZED VIEW mv SELECT a FROM t;
Create(this=Table(this=Identifier(this="mv")), kind="VIEW", expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), properties=Properties(expressions=[MaterializedProperty()]), replace=true);
CREATE OR REPLACE MATERIALIZED VIEW mv AS SELECT a FROM t;
CREATE OR ALTER MATERIALIZED VIEW mv AS SELECT a FROM t;
CREATE MATERIALIZED VIEW mv REFRESH COMPLETE AS WITH c AS (SELECT a FROM t) SELECT a FROM c;
Create(this=Table(this=Identifier(this="mv")), kind="VIEW", expression=Select(with_=With(expressions=[CTE(this=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), alias=TableAlias(this=Identifier(this="c")))]), expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="c")))), properties=Properties(expressions=[MaterializedProperty()]));
CREATE MATERIALIZED VIEW LOG ON t WITH ROWID;
CREATE MATERIALIZED VIEW log AS SELECT a FROM t;
CREATE MATERIALIZED ZONEMAP sales_zmap ON sales (cust_id, prod_id);
Create(this=Table(this=Identifier(this="sales_zmap")), kind="VIEW", properties=Properties(expressions=[MaterializedProperty()]));
CREATE MATERIALIZED ZONEMAP z AS SELECT SYS_OP_ZONE_ID(rowid), MIN(a) FROM t GROUP BY SYS_OP_ZONE_ID(rowid);
Create(this=Table(this=Identifier(this="z")), kind="VIEW", expression=Select(expressions=[Anonymous(this="SYS_OP_ZONE_ID", expressions=[Column(this=Identifier(this="rowid"))]), Min(this=Column(this=Identifier(this="a")))], from_=From(this=Table(this=Identifier(this="t"))), group=Group(expressions=[Anonymous(this="SYS_OP_ZONE_ID", expressions=[Column(this=Identifier(this="rowid"))])])), properties=Properties(expressions=[MaterializedProperty()]));
Create(this=UserDefinedFunction(this=Table(this=Identifier(this="p")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="DECIMAL"), constraints=[InOutColumnConstraint(input_=true)])], wrapped=true), kind="PROCEDURE", replace=true);
/
CREATE OR REPLACE PROCEDURE p (a IN NUMBER) IS;
/
CREATE OR REPLACE PROCEDURE p (a IN NUMBER);
/
CREATE FUNCTION f;
/
Create(this=Table(this=Identifier(this="f")), kind="FUNCTION");
/
CREATE OR REPLACE FUNCTION get_name(p_id IN NUMBER) RETURN VARCHAR2 IS;
/
Create(this=UserDefinedFunction(this=Table(this=Identifier(this="get_name")), expressions=[ColumnDef(this=Identifier(this="p_id"), kind=DataType(this="DECIMAL"), constraints=[InOutColumnConstraint(input_=true)])], wrapped=true), kind="FUNCTION", replace=true);
/
CREATE OR ALTER PROCEDURE p;
/
CREATE MATERIALIZED VIEW;
CREATE TABLE t (c NUMBER);
CREATE VIEW v AS SELECT a FROM t;
CREATE INDEX i ON t (c);
