Create(this=Schema(this=Table(this=Identifier(this="inv")), expressions=[ColumnDef(this=Identifier(this="warehouse"), kind=DataType(this="USERDEFINED", kind="warehouse_typ"), constraints=[ColumnConstraint(kind=NotNullColumnConstraint())]), ColumnDef(this=Identifier(this="c"), kind=DataType(this="DECIMAL", expressions=[DataTypeParam(this=Literal(this="10"))]), constraints=[ColumnConstraint(kind=NotNullColumnConstraint())])]), kind="TABLE");
CREATE TABLE inv (warehouse Ref s.warehouse_typ);
Create(this=Schema(this=Table(this=Identifier(this="inv")), expressions=[ColumnDef(this=Identifier(this="warehouse"), kind=DataType(this="USERDEFINED", kind="s.warehouse_typ"))]), kind="TABLE");
CREATE TABLE inv (ref NUMBER);
CREATE TABLE inv (c NUMBER(10) NOT NULL);
CREATE TABLE inv (c REF "T");
