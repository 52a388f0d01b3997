// DDL statements parse to the reference's trees (expected dumps come from sqlglot 30.9.0), fall
// back to a Command with the reference's warning where it does, and report its errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

using testing_util::DumpCase;
using testing_util::expect_dumps;
using testing_util::expect_fallbacks;
using testing_util::FallbackCase;
using testing_util::parse_to_dump;

// Column constraints and table constraints get different wrappers. After a column's type a
// constraint sits in a ColumnConstraint whose `this` is the optional name, so `a INT CONSTRAINT nn
// NOT NULL` prints nn there. In the table's own list an unnamed constraint stands bare, and a
// named one goes into a Constraint, as with `CONSTRAINT pk PRIMARY KEY (a, b)`. PRIMARY KEY also
// changes class: without parentheses, as in `PRIMARY KEY DESC`, it is a
// PrimaryKeyColumnConstraint; with a column list it is a PrimaryKey, whose IndexParameters are
// printed even when they are empty.
TEST(DdlCreateTable, ColumnsAndConstraints) {
  // The dumps leave out arguments that are null, false or empty: a plain UNIQUE is built with
  // `nulls` false and no options, yet prints UniqueColumnConstraint(). Arguments are not printed
  // in the order of the build call either, as PrimaryKey shows options before include. Actions
  // after REFERENCES are strings in the Reference, not in the ForeignKey, so `ON DELETE SET NULL
  // ON UPDATE CASCADE` gives it two options. `ON x CASCADE` pins that the word after ON is
  // unchecked. `ON UPDATE CURRENT_TIMESTAMP()` straight after a type is another constraint, and `b
  // INT NULL` is a NotNullColumnConstraint with allow_null.
  expect_dumps(
      {
          {"CREATE TABLE IF NOT EXISTS t (a INT NOT NULL, b VARCHAR(10) DEFAULT 'x', PRIMARY KEY "
           "(a))",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=NotNullColumnConstraint())]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="10"))]), constraints=[ColumnConstraint(kind=DefaultColumnConstraint(this=Literal(this="x", is_string=true)))]), PrimaryKey(expressions=[Identifier(this="a")], include=IndexParameters())]), kind="TABLE", exists=true))~"},
          {"CREATE TABLE t (a INT UNIQUE, b INT REFERENCES u(b) ON DELETE CASCADE, CONSTRAINT c "
           "CHECK (a > 0))",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=UniqueColumnConstraint())]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=Reference(this=Schema(this=Table(this=Identifier(this="u")), expressions=[Identifier(this="b")]), options=["ON DELETE CASCADE"]))]), Constraint(this=Identifier(this="c"), expressions=[CheckColumnConstraint(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="0")))])]), kind="TABLE"))~"},
          {"CREATE TABLE t (a INT, FOREIGN KEY (a) REFERENCES u (b) ON DELETE SET NULL ON UPDATE "
           "CASCADE)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), ForeignKey(expressions=[Identifier(this="a")], reference=Reference(this=Schema(this=Table(this=Identifier(this="u")), expressions=[Identifier(this="b")]), options=["ON DELETE SET NULL", "ON UPDATE CASCADE"]))]), kind="TABLE"))~"},
          {"CREATE TABLE t (a INT CONSTRAINT nn NOT NULL, b INT NULL, c TEXT COLLATE utf8 COMMENT "
           "'x')",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(this=Identifier(this="nn"), kind=NotNullColumnConstraint())]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=NotNullColumnConstraint(allow_null=true))]), ColumnDef(this=Identifier(this="c"), kind=DataType(this="TEXT"), constraints=[ColumnConstraint(kind=CollateColumnConstraint(this=Column(this=Identifier(this="utf8")))), ColumnConstraint(kind=CommentColumnConstraint(this=Literal(this="x", is_string=true)))])]), kind="TABLE"))~"},
          {"CREATE TABLE t (a INT PRIMARY KEY DESC, b INT UNIQUE KEY NULLS NOT DISTINCT)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=PrimaryKeyColumnConstraint(desc=true))]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=UniqueColumnConstraint(nulls=true))])]), kind="TABLE"))~"},
          {"CREATE TABLE t (a INT, UNIQUE u (a, b) USING BTREE)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), UniqueColumnConstraint(this=Schema(this=Identifier(this="u"), expressions=[Identifier(this="a"), Identifier(this="b")]), index_type="BTREE")]), kind="TABLE"))~"},
          {"CREATE TABLE t (a INT, CONSTRAINT pk PRIMARY KEY (a, b) NOT ENFORCED)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), Constraint(this=Identifier(this="pk"), expressions=[PrimaryKey(expressions=[Identifier(this="a"), Identifier(this="b")], options=["NOT ENFORCED"], include=IndexParameters())])]), kind="TABLE"))~"},
          {"CREATE TABLE t (a INT CHECK (a > 0) ENFORCED, b INT ON UPDATE CURRENT_TIMESTAMP())", R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=CheckColumnConstraint(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="0")), enforced=true))]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=OnUpdateColumnConstraint(this=CurrentTimestamp()))])]), kind="TABLE"))~"},
          {"CREATE TABLE t (a INT FIRST, b INT AFTER a)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), position=ColumnPosition(position="FIRST")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), position=ColumnPosition(this=Column(this=Identifier(this="a")), position="AFTER"))]), kind="TABLE"))~"},
          {"CREATE TABLE t (a INT, FOREIGN KEY (a) REFERENCES u ON x CASCADE)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), ForeignKey(expressions=[Identifier(this="a")], reference=Reference(this=Table(this=Identifier(this="u")), options=["ON x CASCADE"]))]), kind="TABLE"))~"},
      });
}

// Several spellings meet in one identity node. `GENERATED BY DEFAULT`, `IDENTITY(1, 1)` and
// `AUTOINCREMENT START 1 INCREMENT 2 ORDER` all print GeneratedAsIdentityColumnConstraint without
// `this`, because false is not dumped; `GENERATED ALWAYS` prints this=true. A bare AUTO_INCREMENT
// has no numbers and stays an AutoIncrementColumnConstraint. The row form is a separate class:
// `ROW START HIDDEN` prints both flags, while `ROW END` prints none, so an empty
// GeneratedAsRowColumnConstraint() is the expected sign of END.
TEST(DdlCreateTable, GeneratedAndComputedColumns) {
  // The computed columns cover the branches of parse_column_def. `b INT AS (a + 1) STORED` has a
  // type first and takes the last branch, `b AS (a * 2) PERSISTED` has none and prints no `kind`,
  // and `MATERIALIZED a + 1` is persisted by the keyword alone. Written parentheses survive as a
  // Paren node, so the first prints Paren(Add) and the last a plain Add. `COMPRESS (1, 2)` shows
  // `this` holding a list instead of a node, and `NOT CASESPECIFIC` goes through the NOT parser,
  // which sets `not_`.
  expect_dumps({
      {"CREATE TABLE t (id INT GENERATED BY DEFAULT AS IDENTITY (START WITH 1 INCREMENT BY 2), b "
       "INT AUTO_INCREMENT)",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="id"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=GeneratedAsIdentityColumnConstraint(start=Literal(this="1"), increment=Literal(this="2")))]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=AutoIncrementColumnConstraint())])]), kind="TABLE"))~"},
      {"CREATE TABLE t (id INT GENERATED ALWAYS AS IDENTITY (START WITH 10 INCREMENT BY 5 MINVALUE "
       "1 MAXVALUE 100 CYCLE))",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="id"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=GeneratedAsIdentityColumnConstraint(this=true, start=Literal(this="10"), increment=Literal(this="5"), minvalue=Literal(this="1"), maxvalue=Literal(this="100"), cycle=true))])]), kind="TABLE"))~"},
      {"CREATE TABLE t (id INT GENERATED BY DEFAULT ON NULL AS IDENTITY)",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="id"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=GeneratedAsIdentityColumnConstraint(on_null=true))])]), kind="TABLE"))~"},
      {"CREATE TABLE t (a INT IDENTITY(1, 1))",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=GeneratedAsIdentityColumnConstraint(start=Literal(this="1"), increment=Literal(this="1")))])]), kind="TABLE"))~"},
      {"CREATE TABLE t (a INT AUTOINCREMENT START 1 INCREMENT 2 ORDER)",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=GeneratedAsIdentityColumnConstraint(start=Literal(this="1"), increment=Literal(this="2"), order=true))])]), kind="TABLE"))~"},
      {"CREATE TABLE t (a INT, b INT AS (a + 1) STORED)",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=ComputedColumnConstraint(this=Paren(this=Add(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))), persisted=true))])]), kind="TABLE"))~"},
      {"CREATE TABLE t (a INT, b AS (a * 2) PERSISTED)",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), ColumnDef(this=Identifier(this="b"), constraints=[ColumnConstraint(kind=ComputedColumnConstraint(this=Paren(this=Mul(this=Column(this=Identifier(this="a")), expression=Literal(this="2"))), persisted=true))])]), kind="TABLE"))~"},
      {"CREATE TABLE t (a INT, b INT MATERIALIZED a + 1)",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=ComputedColumnConstraint(this=Add(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), persisted=true))])]), kind="TABLE"))~"},
      {"CREATE TABLE t (a TIMESTAMP GENERATED ALWAYS AS ROW START HIDDEN, b TIMESTAMP GENERATED "
       "ALWAYS AS ROW END)",
       R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="TIMESTAMP"), constraints=[ColumnConstraint(kind=GeneratedAsRowColumnConstraint(start=true, hidden=true))]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="TIMESTAMP"), constraints=[ColumnConstraint(kind=GeneratedAsRowColumnConstraint())])]), kind="TABLE"))~"},
      {"CREATE TABLE t (a INT COMPRESS (1, 2), b INT INLINE LENGTH 10, c INT NOT CASESPECIFIC)", R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=CompressColumnConstraint(this=[Literal(this="1"), Literal(this="2")]))]), ColumnDef(this=Identifier(this="b"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=InlineLengthColumnConstraint(this=Literal(this="10")))]), ColumnDef(this=Identifier(this="c"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=CaseSpecificColumnConstraint(not_=true))])]), kind="TABLE"))~"},
  });
}

// Words before TABLE and clauses after the columns or the query end up in one Properties node on
// the Create. `GLOBAL TEMPORARY` gives two entries in the order written, and `AS (SELECT 1) WITH
// DATA` adds one from behind the query. Some clauses stay outside it: CLONE fills `clone`, `INDEX
// i (a)` fills `indexes`. LIKE depends on its place: `t LIKE u` is a property, while `t (LIKE u
// ...)` is an item of the Schema, with INCLUDING and EXCLUDING as its own Property entries.
TEST(DdlCreateTable, PropertiesAndQueries) {
  // Some trees differ from the text. STRING prints as TEXT, and the 1 of `INTERVAL 1 DAY` becomes
  // a string literal. `BUCKET(4, a)` and `TRUNCATE(a, 3)` both put the column in `this` and the
  // number in `expression`, whatever their order. `STORED AS PARQUET` and `format='parquet'` share
  // FileFormatProperty, but the first also sets hive_format. `ON COMMIT PRESERVE ROWS` prints an
  // empty OnCommitProperty. Backslashes are doubled by the dump: the C++ literal for ESCAPED BY
  // holds two, and the raw expected text shows four.
  expect_dumps(
      {
          {"CREATE TEMPORARY TABLE t AS SELECT 1 AS a",
           R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", expression=Select(expressions=[Alias(this=Literal(this="1"), alias=Identifier(this="a"))]), properties=Properties(expressions=[TemporaryProperty()])))~"},
          {"CREATE TABLE t LIKE u",
           R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", properties=Properties(expressions=[LikeProperty(this=Table(this=Identifier(this="u")))])))~"},
          {"CREATE TABLE t (LIKE u INCLUDING DEFAULTS EXCLUDING INDEXES)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[LikeProperty(this=Table(this=Identifier(this="u")), expressions=[Property(this="INCLUDING", value=Var(this="DEFAULTS")), Property(this="EXCLUDING", value=Var(this="INDEXES"))])]), kind="TABLE"))~"},
          {"CREATE TABLE t AS (SELECT 1) WITH DATA",
           R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", expression=Subquery(this=Select(expressions=[Literal(this="1")])), properties=Properties(expressions=[WithDataProperty()])))~"},
          {"CREATE TABLE t (a INT COMMENT 'c') COMMENT='table' ENGINE=InnoDB",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), constraints=[ColumnConstraint(kind=CommentColumnConstraint(this=Literal(this="c", is_string=true)))])]), kind="TABLE", properties=Properties(expressions=[SchemaCommentProperty(this=Literal(this="table", is_string=true)), EngineProperty(this=Var(this="InnoDB"))])))~"},
          {"CREATE TABLE t (a INT) DEFAULT CHARSET=utf8 COLLATE=utf8_bin AUTO_INCREMENT=5",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[CharacterSetProperty(this=Var(this="utf8"), default=true), CollateProperty(this=Var(this="utf8_bin")), AutoIncrementProperty(this=Literal(this="5"))])))~"},
          {"CREATE TABLE t (a INT) PARTITIONED BY (b STRING) STORED AS PARQUET LOCATION 's3://x'", R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[PartitionedByProperty(this=Schema(expressions=[ColumnDef(this=Identifier(this="b"), kind=DataType(this="TEXT"))])), FileFormatProperty(this=Var(this="PARQUET"), hive_format=true), LocationProperty(this=Literal(this="s3://x", is_string=true))])))~"},
          {"CREATE TABLE t (a INT) WITH (format='parquet', x=1)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[FileFormatProperty(this=Literal(this="parquet", is_string=true)), Property(this=Var(this="x"), value=Literal(this="1"))])))~"},
          {"CREATE TABLE t (a INT) WITH (a.b = 'x')",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[Property(this=Dot(this=Identifier(this="a"), expression=Identifier(this="b")), value=Literal(this="x", is_string=true))])))~"},
          {"CREATE TABLE t (a STRING) ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' ESCAPED BY "
           "'\\\\' LINES TERMINATED BY '\\n' NULL DEFINED AS 'n'",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="TEXT"))]), kind="TABLE", properties=Properties(expressions=[RowFormatDelimitedProperty(fields=Literal(this=",", is_string=true), escaped=Literal(this="\\\\", is_string=true), lines=Literal(this="\\n", is_string=true), null=Literal(this="n", is_string=true))])))~"},
          {"CREATE TABLE t (a INT) STORED AS INPUTFORMAT 'in' OUTPUTFORMAT 'out'",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[FileFormatProperty(this=InputOutputFormat(input_format=Literal(this="in", is_string=true), output_format=Literal(this="out", is_string=true)), hive_format=true)])))~"},
          {"CREATE TABLE t (a INT) STORED BY 'handler'",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[StorageHandlerProperty(this=Literal(this="handler", is_string=true))])))~"},
          {"CREATE TABLE t (a INT) CLUSTERED BY (a) SORTED BY (a DESC) INTO 4 BUCKETS",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[ClusteredByProperty(expressions=[Column(this=Identifier(this="a"))], sorted_by=[Ordered(this=Column(this=Identifier(this="a")), desc=true)], buckets=Literal(this="4"))])))~"},
          {"CREATE TABLE a.b.c (x DECIMAL(10, 2)) TBLPROPERTIES ('k'='v')",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="c"), db=Identifier(this="b"), catalog=Identifier(this="a")), expressions=[ColumnDef(this=Identifier(this="x"), kind=DataType(this="DECIMAL", expressions=[DataTypeParam(this=Literal(this="10")), DataTypeParam(this=Literal(this="2"))]))]), kind="TABLE", properties=Properties(expressions=[Property(this=Literal(this="k", is_string=true), value=Literal(this="v", is_string=true))])))~"},
          {"CREATE TABLE t (a INT) ON COMMIT PRESERVE ROWS",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[OnCommitProperty()])))~"},
          {"CREATE TABLE t (a INT) ON COMMIT DELETE ROWS",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[OnCommitProperty(delete=true)])))~"},
          {"CREATE TABLE t CLONE u",
           R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", clone=Clone(this=Table(this=Identifier(this="u")))))~"},
          {"CREATE TABLE t SHALLOW CLONE u",
           R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", clone=Clone(this=Table(this=Identifier(this="u")), shallow=true)))~"},
          {"CREATE TABLE t PARTITION OF p FOR VALUES FROM (MINVALUE) TO (10)",
           R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", properties=Properties(expressions=[PartitionedOfProperty(this=Table(this=Identifier(this="p")), expression=PartitionBoundSpec(from_expressions=[Var(this="MINVALUE")], to_expressions=[Literal(this="10")]))])))~"},
          {"CREATE TABLE t PARTITION OF p FOR VALUES IN (1, 2)",
           R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", properties=Properties(expressions=[PartitionedOfProperty(this=Table(this=Identifier(this="p")), expression=PartitionBoundSpec(this=[Literal(this="1"), Literal(this="2")]))])))~"},
          {"CREATE TABLE t PARTITION OF p FOR VALUES WITH (MODULUS 4, REMAINDER 0)",
           R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", properties=Properties(expressions=[PartitionedOfProperty(this=Table(this=Identifier(this="p")), expression=PartitionBoundSpec(this=Literal(this="4"), expression=Literal(this="0")))])))~"},
          {"CREATE TABLE t PARTITION OF p DEFAULT", R"~(Create(this=Table(this=Identifier(this="t")), kind="TABLE", properties=Properties(expressions=[PartitionedOfProperty(this=Table(this=Identifier(this="p")), expression=Var(this="DEFAULT"))])))~"},
          {"CREATE TABLE t (a INT) PARTITION BY (BUCKET(4, a), TRUNCATE(a, 3))",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[PartitionedByProperty(this=Schema(expressions=[PartitionedByBucket(this=Column(this=Identifier(this="a")), expression=Literal(this="4")), PartitionByTruncate(this=Column(this=Identifier(this="a")), expression=Literal(this="3"))]))])))~"},
          {"CREATE TABLE t (a INT) DISTKEY(a) SORTKEY(a, b) DISTSTYLE ALL",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[DistKeyProperty(this=Identifier(this="a")), SortKeyProperty(this=[Identifier(this="a"), Identifier(this="b")]), DistStyleProperty(this=Var(this="ALL"))])))~"},
          {"CREATE TABLE t (a INT) COMPOUND SORTKEY(a)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[SortKeyProperty(this=[Identifier(this="a")], compound=true)])))~"},
          {"CREATE TABLE t (a INT) INDEX i (a)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", indexes=[Index(this=Identifier(this="i"), params=IndexParameters(columns=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true)]))]))~"},
          {"CREATE TABLE t (a INT) CLUSTER BY (a, b)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[Cluster(expressions=[Ordered(this=Tuple(expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))]), nulls_first=true)])])))~"},
          {"CREATE TABLE t (a INT) COPY GRANTS",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[CopyGrantsProperty()])))~"},
          {"CREATE TABLE t (a INT) DISTRIBUTED BY HASH (a) BUCKETS 10",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[DistributedByProperty(expressions=[Identifier(this="a")], kind="HASH", buckets=Literal(this="10"))])))~"},
          {"CREATE TABLE t (a INT) DISTRIBUTED BY RANDOM",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[DistributedByProperty(kind="RANDOM")])))~"},
          {"CREATE TABLE t (a INT) DUPLICATE KEY (a)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[DuplicateKeyProperty(expressions=[Identifier(this="a")])])))~"},
          {"CREATE TABLE t (a INT) WITH (SYSTEM_VERSIONING=ON (HISTORY_TABLE=h.t, "
           "DATA_CONSISTENCY_CHECK=OFF, HISTORY_RETENTION_PERIOD=3 MONTHS))",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[WithSystemVersioningProperty(on=true, this=Table(this=Identifier(this="t"), db=Identifier(this="h")), data_consistency="OFF", retention_period=Var(this="3 MONTHS"), with_=true)])))~"},
          {"CREATE TABLE t (a INT) WITH (DATA_DELETION=ON (FILTER_COLUMN=a, "
           "RETENTION_PERIOD=INFINITE))",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[DataDeletionProperty(on=true, filter_column=Column(this=Identifier(this="a")), retention_period=Var(this="INFINITE"))])))~"},
          {"CREATE TABLE t (a INT) SETTINGS a = 1, b = 2",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[SettingsProperty(expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1")), EQ(this=Column(this=Identifier(this="b")), expression=Literal(this="2"))])])))~"},
          {"CREATE TABLE t (a INT) TTL d + INTERVAL 1 DAY DELETE, d TO DISK 'x'",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[MergeTreeTTL(expressions=[MergeTreeTTLAction(this=Add(this=Column(this=Identifier(this="d")), expression=Interval(this=Literal(this="1", is_string=true), unit=Var(this="DAY"))), delete=true), MergeTreeTTLAction(this=Column(this=Identifier(this="d")), to_disk=Literal(this="x", is_string=true))])])))~"},
          {"CREATE UNLOGGED TABLE t (a INT)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[UnloggedProperty()])))~"},
          {"CREATE EXTERNAL TABLE t (a INT)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[ExternalProperty()])))~"},
          {"CREATE GLOBAL TEMPORARY TABLE t (a INT)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[GlobalProperty(), TemporaryProperty()])))~"},
          {"CREATE TRANSIENT TABLE t (a INT)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[TransientProperty()])))~"},
          {"CREATE VOLATILE TABLE t (a INT)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[VolatileProperty()])))~"},
          {"CREATE TABLE t (a INT) INHERITS (p, q)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", properties=Properties(expressions=[InheritsProperty(expressions=[Table(this=Identifier(this="p")), Table(this=Identifier(this="q"))])])))~"},
      });
}

// The `kind` of a Create names the object in its basic form: `MATERIALIZED VIEW` is VIEW plus a
// MaterializedProperty, and `TABLE FUNCTION f()` is FUNCTION. Where the name is stored depends on
// the object: SCHEMA s fills the `db` of a Table, while DATABASE d fills its `this`. The column
// names of `v (a, b)` pass through the same schema parser as table columns, but with neither type
// nor constraint they stay plain identifiers. OR REPLACE, IF NOT EXISTS, UNIQUE and CONCURRENTLY
// are flags on the Create itself, not properties.
TEST(DdlCreate, ViewsIndexesSchemas) {
  // `WITH NO SCHEMA BINDING` after the query is a flag on the Create, while `WITH SCHEMABINDING`
  // before AS is a ViewAttributeProperty. In the view over a UNION the WITH clause hangs on the
  // Union, not on its left SELECT, so both sides can see it. `DEFINER=admin@localhost` is joined
  // into a single text. For indexes, a column without a direction prints nulls_first=true, and `a
  // DESC` prints desc=true without it; `CREATE INDEX ON t (a)` has no name, so its Index has no
  // `this`.
  expect_dumps(
      {
          {"CREATE OR REPLACE VIEW v (a, b) AS SELECT 1, 2",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="v")), expressions=[Identifier(this="a"), Identifier(this="b")]), kind="VIEW", expression=Select(expressions=[Literal(this="1"), Literal(this="2")]), replace=true))~"},
          {"CREATE MATERIALIZED VIEW v AS SELECT a FROM t",
           R"~(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))), properties=Properties(expressions=[MaterializedProperty()])))~"},
          {"CREATE SECURE VIEW IF NOT EXISTS v AS SELECT 1",
           R"~(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Literal(this="1")]), exists=true, properties=Properties(expressions=[SecureProperty()])))~"},
          {"CREATE VIEW v AS SELECT 1 WITH NO SCHEMA BINDING",
           R"~(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Literal(this="1")]), no_schema_binding=true))~"},
          {"CREATE VIEW v WITH SCHEMABINDING AS SELECT 1",
           R"~(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Literal(this="1")]), properties=Properties(expressions=[ViewAttributeProperty(this="SCHEMABINDING")])))~"},
          {"CREATE VIEW v AS WITH c AS (SELECT 1) SELECT * FROM c UNION SELECT 2",
           R"~(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Union(with_=With(expressions=[CTE(this=Select(expressions=[Literal(this="1")]), alias=TableAlias(this=Identifier(this="c")))]), this=Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="c")))), expression=Select(expressions=[Literal(this="2")]), distinct=true)))~"},
          {"CREATE SQL SECURITY INVOKER VIEW v AS SELECT 1",
           R"~(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Literal(this="1")]), properties=Properties(expressions=[SqlSecurityProperty(this="INVOKER")])))~"},
          {"CREATE DEFINER=admin@localhost VIEW v AS SELECT 1",
           R"~(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Literal(this="1")]), properties=Properties(expressions=[DefinerProperty(this="admin@localhost")])))~"},
          {"CREATE UNIQUE INDEX IF NOT EXISTS i ON t (a DESC, b)",
           R"~(Create(this=Index(this=Identifier(this="i"), table=Table(this=Identifier(this="t")), params=IndexParameters(columns=[Ordered(this=Column(this=Identifier(this="a")), desc=true), Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)])), kind="INDEX", exists=true, unique=true))~"},
          {"CREATE INDEX ON t (a)",
           R"~(Create(this=Index(table=Table(this=Identifier(this="t")), params=IndexParameters(columns=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true)])), kind="INDEX"))~"},
          {"CREATE INDEX CONCURRENTLY i ON t USING btree (a) INCLUDE (b) WHERE a > 0", R"~(Create(this=Index(this=Identifier(this="i"), table=Table(this=Identifier(this="t")), params=IndexParameters(using=Var(this="btree"), include=[Identifier(this="b")], columns=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true)], where=Where(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="0"))))), kind="INDEX", concurrently=true))~"},
          {"CREATE SCHEMA IF NOT EXISTS s",
           R"~(Create(this=Table(db=Identifier(this="s")), kind="SCHEMA", exists=true))~"},
          {"CREATE DATABASE d",
           R"~(Create(this=Table(this=Identifier(this="d")), kind="DATABASE"))~"},
          {"CREATE TABLE FUNCTION f() AS SELECT 1",
           R"~(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), wrapped=true), kind="FUNCTION", expression=Select(expressions=[Literal(this="1")])))~"},
          {"CREATE OR REPLACE TABLE t (a INT)",
           R"~(Create(this=Schema(this=Table(this=Identifier(this="t")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), kind="TABLE", replace=true))~"},
      });
}

// Routines, sequences and triggers share the Create node but differ in `this`: a routine has a
// UserDefinedFunction, whose `wrapped` is true even for `f()`; a sequence has a Table; a trigger
// has a bare Identifier. The target table of a trigger is inside TriggerProperties. CREATE TYPE
// has no case here: `CREATE TYPE mood AS ENUM` is expected as a Command in DdlFallback. A body
// given as a string, as in `AS 'select 1'`, stays a literal and is not parsed as SQL, whereas `AS
// SELECT a + 1` becomes a Select.
TEST(DdlCreate, RoutinesSequencesTriggersTypes) {
  // `RETURNS NULL ON NULL INPUT` sets a flag and no type, and `RETURNS TABLE (a INT)` wraps its
  // columns in a Schema around the word TABLE. DETERMINISTIC and IMMUTABLE give the same
  // StabilityProperty. The END of a BEGIN block is a statement of its own, so one SELECT makes a
  // Block of two entries. In sequences a bare CACHE is true while `CACHE 10` holds the number, and
  // NOCYCLE or `NO MAXVALUE` is collected under options. For triggers, `WHEN (1 = 1)` loses its
  // parentheses, and EXECUTE FUNCTION and EXECUTE PROCEDURE give the same TriggerExecute.
  expect_dumps({
      {"CREATE FUNCTION f(a INT) RETURNS INT AS 'select 1'",
       R"~(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))], wrapped=true), kind="FUNCTION", expression=Literal(this="select 1", is_string=true), properties=Properties(expressions=[ReturnsProperty(this=DataType(this="INT"))])))~"},
      {"CREATE FUNCTION f(a INT) RETURNS INT LANGUAGE SQL DETERMINISTIC AS SELECT a + 1",
       R"~(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))], wrapped=true), kind="FUNCTION", expression=Select(expressions=[Add(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))]), properties=Properties(expressions=[ReturnsProperty(this=DataType(this="INT")), LanguageProperty(this=Var(this="SQL")), StabilityProperty(this=Literal(this="IMMUTABLE", is_string=true))])))~"},
      {"CREATE FUNCTION f() RETURNS TABLE (a INT) AS SELECT 1",
       R"~(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), wrapped=true), kind="FUNCTION", expression=Select(expressions=[Literal(this="1")]), properties=Properties(expressions=[ReturnsProperty(this=Schema(this=Var(this="TABLE"), expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))]), is_table=true)])))~"},
      {"CREATE FUNCTION f() RETURNS NULL ON NULL INPUT RETURN 1",
       R"~(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), wrapped=true), kind="FUNCTION", expression=Return(this=Literal(this="1")), properties=Properties(expressions=[ReturnsProperty(null=true)])))~"},
      {"CREATE FUNCTION f() RETURNS INT IMMUTABLE STRICT AS 'x'",
       R"~(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), wrapped=true), kind="FUNCTION", expression=Literal(this="x", is_string=true), properties=Properties(expressions=[ReturnsProperty(this=DataType(this="INT")), StabilityProperty(this=Literal(this="IMMUTABLE", is_string=true)), StrictProperty()])))~"},
      {"CREATE OR REPLACE PROCEDURE p() AS BEGIN SELECT 1; END",
       R"~(Create(this=UserDefinedFunction(this=Table(this=Identifier(this="p")), wrapped=true), kind="PROCEDURE", expression=Block(expressions=[Select(expressions=[Literal(this="1")]), EndStatement()]), replace=true, begin=true))~"},
      {"CREATE SEQUENCE s START WITH 1 INCREMENT BY 2 MINVALUE 0 MAXVALUE 100 CACHE 10 NOCYCLE", R"~(Create(this=Table(this=Identifier(this="s")), kind="SEQUENCE", properties=Properties(expressions=[SequenceProperties(increment=Literal(this="2"), minvalue=Literal(this="0"), maxvalue=Literal(this="100"), cache=Literal(this="10"), start=Literal(this="1"), options=[Var(this="NOCYCLE")])])))~"},
      {"CREATE SEQUENCE s AS BIGINT START 5 OWNED BY t.a NO MAXVALUE",
       R"~(Create(this=Table(this=Identifier(this="s")), kind="SEQUENCE", expression=DataType(this="BIGINT"), properties=Properties(expressions=[SequenceProperties(start=Literal(this="5"), owned=Column(this=Identifier(this="a"), table=Identifier(this="t")), options=[Var(this="NO MAXVALUE")])])))~"},
      {"CREATE TEMPORARY SEQUENCE s CACHE",
       R"~(Create(this=Table(this=Identifier(this="s")), kind="SEQUENCE", properties=Properties(expressions=[TemporaryProperty(), SequenceProperties(cache=true)])))~"},
      {"CREATE TRIGGER tr AFTER INSERT OR UPDATE OF a ON t FOR EACH ROW EXECUTE FUNCTION f()",
       R"~(Create(this=Identifier(this="tr"), kind="TRIGGER", properties=Properties(expressions=[TriggerProperties(table=Table(this=Identifier(this="t")), timing="AFTER", events=[TriggerEvent(this="INSERT"), TriggerEvent(this="UPDATE", columns=[Column(this=Identifier(this="a"))])], execute=TriggerExecute(this=Anonymous(this="f")), for_each="ROW")])))~"},
      {"CREATE TRIGGER tr BEFORE DELETE ON t REFERENCING OLD TABLE AS o FOR EACH STATEMENT WHEN (1 "
       "= 1) EXECUTE PROCEDURE p()",
       R"~(Create(this=Identifier(this="tr"), kind="TRIGGER", properties=Properties(expressions=[TriggerProperties(table=Table(this=Identifier(this="t")), timing="BEFORE", events=[TriggerEvent(this="DELETE")], execute=TriggerExecute(this=Anonymous(this="p")), referencing=TriggerReferencing(old=Identifier(this="o")), for_each="STATEMENT", when=EQ(this=Literal(this="1"), expression=Literal(this="1")))])))~"},
      {"CREATE CONSTRAINT TRIGGER tr AFTER INSERT ON t FROM u DEFERRABLE INITIALLY DEFERRED FOR "
       "EACH ROW EXECUTE FUNCTION f()",
       R"~(Create(this=Identifier(this="tr"), kind="TRIGGER", properties=Properties(expressions=[TriggerProperties(table=Table(this=Identifier(this="t")), timing="AFTER", events=[TriggerEvent(this="INSERT")], execute=TriggerExecute(this=Anonymous(this="f")), constraint=true, referenced_table=Table(this=Identifier(this="u")), deferrable="DEFERRABLE", initially="DEFERRED", for_each="ROW")])))~"},
  });
}

// DROP keeps its modifiers as flags on the Drop node and has no Properties node. That makes
// MATERIALIZED and TEMPORARY look different from CREATE, where they are properties: `DROP
// MATERIALIZED VIEW IF EXISTS v` prints kind="VIEW" with materialized=true. `CASCADE CONSTRAINTS`
// sets two flags, cascade and constraints, while a plain CASCADE sets just the first. ICEBERG is
// accepted before TABLE; before VIEW the statement becomes a Command, which DdlFallback covers.
TEST(DdlDrop, Forms) {
  // The dropped object is printed as a Table even for an index or a function, so `kind` is what
  // tells them apart. SCHEMA s again fills `db` in place of `this`. The parameter list in `f(INT,
  // VARCHAR)` is read as types and lands in `expressions` as two DataType nodes. For `DROP INDEX
  // CONCURRENTLY i ON t` the table after ON is stored in the argument named `cluster`, as an
  // OnProperty. One object is dropped per statement here: DdlErrors expects `DROP TABLE a, b` to
  // fail.
  expect_dumps({
      {"DROP TABLE IF EXISTS a.b CASCADE",
       R"~(Drop(this=Table(this=Identifier(this="b"), db=Identifier(this="a")), kind="TABLE", exists=true, cascade=true))~"},
      {"DROP VIEW v", R"~(Drop(this=Table(this=Identifier(this="v")), kind="VIEW"))~"},
      {"DROP MATERIALIZED VIEW IF EXISTS v",
       R"~(Drop(this=Table(this=Identifier(this="v")), kind="VIEW", exists=true, materialized=true))~"},
      {"DROP TEMPORARY TABLE t PURGE",
       R"~(Drop(this=Table(this=Identifier(this="t")), kind="TABLE", temporary=true, purge=true))~"},
      {"DROP INDEX CONCURRENTLY i ON t",
       R"~(Drop(this=Table(this=Identifier(this="i")), kind="INDEX", cluster=OnProperty(this=Identifier(this="t")), concurrently=true))~"},
      {"DROP FUNCTION f(INT, VARCHAR)",
       R"~(Drop(this=Table(this=Identifier(this="f")), kind="FUNCTION", expressions=[DataType(this="INT"), DataType(this="VARCHAR")]))~"},
      {"DROP SCHEMA s RESTRICT",
       R"~(Drop(this=Table(db=Identifier(this="s")), kind="SCHEMA", restrict=true))~"},
      {"DROP TABLE t CASCADE CONSTRAINTS",
       R"~(Drop(this=Table(this=Identifier(this="t")), kind="TABLE", cascade=true, constraints=true))~"},
      {"DROP ICEBERG TABLE t",
       R"~(Drop(this=Table(this=Identifier(this="t")), kind="TABLE", iceberg=true))~"},
  });
}

// An Alter holds a list of actions even when there is one. `ADD a INT, ADD b TEXT` gives two
// ColumnDefs, yet `DROP IF EXISTS PARTITION (...), PARTITION (...)` gives one DropPartition with
// two partitions. The place of IF EXISTS decides who gets the flag: after ALTER TABLE it is on the
// Alter, after DROP COLUMN on that Drop, after ADD COLUMN on the ColumnDef. Added columns stand
// bare in the list, while added constraints are wrapped in AddConstraint. ONLY and NOT VALID are
// flags of the whole Alter, not of an action.
TEST(DdlAlter, Actions) {
  // `SET NOT NULL` prints an AlterColumn with nothing but the column, while `DROP NOT NULL` prints
  // drop and allow_null, so the shorter dump is the stricter column. `SET DATA TYPE BIGINT` and
  // `TYPE TEXT` both fill `dtype`, and the word COLUMN may be left out. `ALTER DISTKEY a` shares
  // AlterDistStyle with `ALTER DISTSTYLE EVEN`; a Column or a Var in `this` separates them.
  // `CLUSTER BY (a, b)` gives two Ordered entries here, but in CREATE TABLE one Ordered around a
  // Tuple. `ALTER VIEW v AS SELECT 1` has the query itself as its action.
  expect_dumps(
      {
          {"ALTER TABLE t ADD COLUMN IF NOT EXISTS a INT",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"), exists=true)]))~"},
          {"ALTER TABLE t ADD a INT, ADD b TEXT",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="TEXT"))]))~"},
          {"ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a)",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AddConstraint(expressions=[Constraint(this=Identifier(this="pk"), expressions=[PrimaryKey(expressions=[Identifier(this="a")], include=IndexParameters())])])]))~"},
          {"ALTER TABLE t ADD IF NOT EXISTS PARTITION (d = '1')",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AddPartition(this=Anonymous(this="PARTITION", expressions=[EQ(this=Column(this=Identifier(this="d")), expression=Literal(this="1", is_string=true))]), exists=true)]))~"},
          {"ALTER TABLE t DROP COLUMN a",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[Drop(this=Column(this=Identifier(this="a")), kind="COLUMN")]))~"},
          {"ALTER TABLE t DROP COLUMN IF EXISTS a, DROP COLUMN b CASCADE",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[Drop(this=Column(this=Identifier(this="a")), kind="COLUMN", exists=true), Drop(this=Column(this=Identifier(this="b")), kind="COLUMN", cascade=true)]))~"},
          {"ALTER TABLE t DROP IF EXISTS PARTITION (d='2020'), PARTITION (d='2021')",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[DropPartition(expressions=[Partition(expressions=[EQ(this=Column(this=Identifier(this="d")), expression=Literal(this="2020", is_string=true))]), Partition(expressions=[EQ(this=Column(this=Identifier(this="d")), expression=Literal(this="2021", is_string=true))])], exists=true)]))~"},
          {"ALTER TABLE IF EXISTS t RENAME TO u",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterRename(this=Table(this=Identifier(this="u")))], exists=true))~"},
          {"ALTER TABLE t RENAME COLUMN IF EXISTS a TO b",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[RenameColumn(this=Column(this=Identifier(this="a")), to=Column(this=Identifier(this="b")), exists=true)]))~"},
          {"ALTER TABLE t ALTER COLUMN a SET DATA TYPE BIGINT COLLATE x USING CAST(a AS BIGINT)",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), dtype=DataType(this="BIGINT"), collate=Column(this=Identifier(this="x")), using=Cast(this=Column(this=Identifier(this="a")), to=DataType(this="BIGINT")))]))~"},
          {"ALTER TABLE t ALTER a TYPE TEXT",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), dtype=DataType(this="TEXT"))]))~"},
          {"ALTER TABLE t ALTER COLUMN a SET DEFAULT 1",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), default=Literal(this="1"))]))~"},
          {"ALTER TABLE t ALTER COLUMN a DROP DEFAULT",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), drop=true)]))~"},
          {"ALTER TABLE t ALTER COLUMN a DROP NOT NULL", R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), drop=true, allow_null=true)]))~"},
          {"ALTER TABLE t ALTER COLUMN a SET NOT NULL",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"))]))~"},
          {"ALTER TABLE t ALTER COLUMN a COMMENT 'x'",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), comment=Literal(this="x", is_string=true))]))~"},
          {"ALTER TABLE t ALTER COLUMN a SET VISIBLE",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterColumn(this=Identifier(this="a"), visible="VISIBLE")]))~"},
          {"ALTER TABLE t ALTER DISTSTYLE EVEN",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterDistStyle(this=Var(this="EVEN"))]))~"},
          {"ALTER TABLE t ALTER DISTKEY a",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterDistStyle(this=Column(this=Identifier(this="a")))]))~"},
          {"ALTER TABLE t ALTER COMPOUND SORTKEY (a, b)",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSortKey(expressions=[Identifier(this="a"), Identifier(this="b")], compound=true)]))~"},
          {"ALTER TABLE t ALTER SORTKEY NONE",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSortKey(this=Var(this="NONE"))]))~"},
          {"ALTER TABLE t SET TBLPROPERTIES ('a'='b')",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(expressions=[Properties(expressions=[Property(this=Literal(this="a", is_string=true), value=Literal(this="b", is_string=true))])])]))~"},
          {"ALTER TABLE t SET (a = 1)",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))])]))~"},
          {"ALTER TABLE t SET LOGGED",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(option=Var(this="LOGGED"))]))~"},
          {"ALTER TABLE t SET WITHOUT CLUSTER",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(option=Var(this="WITHOUT CLUSTER"))]))~"},
          {"ALTER TABLE t SET LOCATION 's3://x'",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(location=Literal(this="s3://x", is_string=true))]))~"},
          {"ALTER TABLE t SET TABLESPACE ts",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(tablespace=Identifier(this="ts"))]))~"},
          {"ALTER TABLE t SET ACCESS METHOD heap",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(access_method=Identifier(this="heap"))]))~"},
          {"ALTER TABLE t SET FILE FORMAT PARQUET",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(file_format=[Identifier(this="PARQUET")])]))~"},
          {"ALTER TABLE t SET TAG a = 'b', c = 'd'",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AlterSet(tag=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="b", is_string=true)), EQ(this=Column(this=Identifier(this="c")), expression=Literal(this="d", is_string=true))])]))~"},
          {"ALTER TABLE t CLUSTER BY (a, b)",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[Cluster(expressions=[Ordered(this=Column(this=Identifier(this="a")), nulls_first=true), Ordered(this=Column(this=Identifier(this="b")), nulls_first=true)])]))~"},
          {"ALTER TABLE t SWAP WITH u",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[SwapTable(this=Table(this=Identifier(this="u")))]))~"},
          {"ALTER TABLE t DELETE WHERE a = 1",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[Delete(where=Where(this=EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))))]))~"},
          {"ALTER VIEW v AS SELECT 1",
           R"~(Alter(this=Table(this=Identifier(this="v")), kind="VIEW", actions=[Select(expressions=[Literal(this="1")])]))~"},
          {"ALTER TABLE ONLY t ADD CONSTRAINT c CHECK (a > 0) NOT VALID", R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[AddConstraint(expressions=[Constraint(this=Identifier(this="c"), expressions=[CheckColumnConstraint(this=GT(this=Column(this=Identifier(this="a")), expression=Literal(this="0")))])])], only=true, not_valid=true))~"},
          {"ALTER ICEBERG TABLE t ADD COLUMN a INT",
           R"~(Alter(this=Table(this=Identifier(this="t")), kind="TABLE", actions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="INT"))], iceberg=true))~"},
          {"ALTER INDEX i RENAME TO j",
           R"~(Alter(this=Table(this=Identifier(this="i")), kind="INDEX", actions=[AlterRename(this=Table(this=Identifier(this="j")))]))~"},
      });
}

// TRUNCATE is both a statement and a function, so `SELECT TRUNCATE(1.5, 0)` is listed to pin that
// inside an expression it becomes a Trunc with decimals, not a TruncateTable. As a statement the
// word TABLE is optional, and several tables may be named. `TRUNCATE DATABASE d` stores the name
// in `db` and sets is_database. `identity` keeps just the first word, RESTART or CONTINUE, and
// `option` holds CASCADE or RESTRICT; both are left out of the dump when not written.
TEST(DdlTruncateComment, Forms) {
  // For COMMENT the node in `this` follows the kind: TABLE and VIEW give a Table, `COLUMN t.a`
  // gives a Column whose table is t, and FUNCTION gives a UserDefinedFunction. The INT in `COMMENT
  // ON FUNCTION f(INT)` is printed as an Identifier, unlike in `DROP FUNCTION f(INT, VARCHAR)`,
  // where it is a DataType; here the list is read as parameter names. MATERIALIZED is a flag on
  // the Comment with kind VIEW, the same shape DROP uses.
  expect_dumps({
      {"TRUNCATE TABLE t", R"~(TruncateTable(expressions=[Table(this=Identifier(this="t"))]))~"},
      {"TRUNCATE TABLE IF EXISTS a, b RESTART IDENTITY CASCADE",
       R"~(TruncateTable(expressions=[Table(this=Identifier(this="a")), Table(this=Identifier(this="b"))], exists=true, identity="RESTART", option="CASCADE"))~"},
      {"TRUNCATE t CONTINUE IDENTITY RESTRICT",
       R"~(TruncateTable(expressions=[Table(this=Identifier(this="t"))], identity="CONTINUE", option="RESTRICT"))~"},
      {"TRUNCATE DATABASE d",
       R"~(TruncateTable(expressions=[Table(db=Identifier(this="d"))], is_database=true))~"},
      {"TRUNCATE TABLE t PARTITION (a = 1)",
       R"~(TruncateTable(expressions=[Table(this=Identifier(this="t"))], partition=Partition(expressions=[EQ(this=Column(this=Identifier(this="a")), expression=Literal(this="1"))])))~"},
      {"SELECT TRUNCATE(1.5, 0)",
       R"~(Select(expressions=[Trunc(this=Literal(this="1.5"), decimals=Literal(this="0"))]))~"},
      {"COMMENT ON TABLE t IS 'x'",
       R"~(Comment(this=Table(this=Identifier(this="t")), kind="TABLE", expression=Literal(this="x", is_string=true)))~"},
      {"COMMENT ON COLUMN t.a IS 'y'",
       R"~(Comment(this=Column(this=Identifier(this="a"), table=Identifier(this="t")), kind="COLUMN", expression=Literal(this="y", is_string=true)))~"},
      {"COMMENT IF EXISTS ON MATERIALIZED VIEW v IS 'z'",
       R"~(Comment(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Literal(this="z", is_string=true), exists=true, materialized=true))~"},
      {"COMMENT ON FUNCTION f(INT) IS 'x'",
       R"~(Comment(this=UserDefinedFunction(this=Table(this=Identifier(this="f")), expressions=[Identifier(this="INT")], wrapped=true), kind="FUNCTION", expression=Literal(this="x", is_string=true)))~"},
  });
}

// A statement that starts well but cannot be read to its end is kept whole, not cut short: `CREATE
// TABLE t (a INT) garbage here` yields no Create at all, and the valid `ADD PARTITION (d='2020')`
// is given up because of the LOCATION behind it. The same happens for unknown kinds such as FOO
// and for `CREATE TRIGGER tr ON t`, which names no timing. A trigger that does give its timing and
// then goes wrong is reported as an error instead; those cases are in DdlErrors.
TEST(DdlFallback, UnknownSyntaxBecomesCommand) {
  // An entry holds the SQL, the dump and the warning. The Command keeps the first word in `this`
  // and the rest of the text, with its leading blank, in `expression`: `DROP FOO x` becomes "DROP"
  // and " FOO x", so joining the two gives the statement back. The warning quotes the SQL in full,
  // including quotes inside it. The `~` in the raw string delimiters is needed here, because texts
  // such as `('happy', 'sad')"` contain a parenthesis followed by a quote, which would end a plain
  // raw string.
  expect_fallbacks({
      {"CREATE TABLE t (a STRING) ROW FORMAT SERDE 'x.y' WITH SERDEPROPERTIES ('k'='v')",
       R"~(Command(this="CREATE", expression=" TABLE t (a STRING) ROW FORMAT SERDE 'x.y' WITH SERDEPROPERTIES ('k'='v')"))~",
       "'CREATE TABLE t (a STRING) ROW FORMAT SERDE 'x.y' WITH SERDEPROPERTIES ('k'='v')' contains "
       "unsupported syntax. Falling back to parsing as a 'Command'."},
      {"ALTER TABLE t ON CLUSTER c ADD COLUMN a INT",
       R"~(Command(this="ALTER", expression=" TABLE t ON CLUSTER c ADD COLUMN a INT"))~",
       "'ALTER TABLE t ON CLUSTER c ADD COLUMN a INT' contains unsupported syntax. Falling back to "
       "parsing as a 'Command'."},
      {"CREATE FOO bar", R"~(Command(this="CREATE", expression=" FOO bar"))~",
       "'CREATE FOO bar' contains unsupported syntax. Falling back to parsing as a 'Command'."},
      {"CREATE TABLE t (a INT) garbage here",
       R"~(Command(this="CREATE", expression=" TABLE t (a INT) garbage here"))~",
       "'CREATE TABLE t (a INT) garbage here' contains unsupported syntax. Falling back to parsing "
       "as a 'Command'."},
      {"CREATE RECURSIVE VIEW v AS SELECT 1",
       R"~(Command(this="CREATE", expression=" RECURSIVE VIEW v AS SELECT 1"))~",
       "'CREATE RECURSIVE VIEW v AS SELECT 1' contains unsupported syntax. Falling back to parsing "
       "as a 'Command'."},
      {"CREATE TYPE mood AS ENUM ('happy', 'sad')",
       R"~(Command(this="CREATE", expression=" TYPE mood AS ENUM ('happy', 'sad')"))~",
       "'CREATE TYPE mood AS ENUM ('happy', 'sad')' contains unsupported syntax. Falling back to "
       "parsing as a 'Command'."},
      {"CREATE TRIGGER tr ON t", R"~(Command(this="CREATE", expression=" TRIGGER tr ON t"))~",
       "'CREATE TRIGGER tr ON t' contains unsupported syntax. Falling back to parsing as a "
       "'Command'."},
      {"DROP FOO x", R"~(Command(this="DROP", expression=" FOO x"))~",
       "'DROP FOO x' contains unsupported syntax. Falling back to parsing as a 'Command'."},
      {"DROP ICEBERG VIEW v", R"~(Command(this="DROP", expression=" ICEBERG VIEW v"))~",
       "'DROP ICEBERG VIEW v' contains unsupported syntax. Falling back to parsing as a "
       "'Command'."},
      {"ALTER TABLE t FOO", R"~(Command(this="ALTER", expression=" TABLE t FOO"))~",
       "'ALTER TABLE t FOO' contains unsupported syntax. Falling back to parsing as a 'Command'."},
      {"ALTER USER u", R"~(Command(this="ALTER", expression=" USER u"))~",
       "'ALTER USER u' contains unsupported syntax. Falling back to parsing as a 'Command'."},
      {"ALTER SESSION SET a = 1", R"~(Command(this="ALTER", expression=" SESSION SET a = 1"))~",
       "'ALTER SESSION SET a = 1' contains unsupported syntax. Falling back to parsing as a "
       "'Command'."},
      {"ALTER TABLE t ADD PARTITION (d='2020') LOCATION 's3://x'",
       R"~(Command(this="ALTER", expression=" TABLE t ADD PARTITION (d='2020') LOCATION 's3://x'"))~",
       "'ALTER TABLE t ADD PARTITION (d='2020') LOCATION 's3://x'' contains unsupported syntax. "
       "Falling back to parsing as a 'Command'."},
      {"TRUNCATE t garbage", R"~(Command(this="TRUNCATE", expression=" t garbage"))~",
       "'TRUNCATE t garbage' contains unsupported syntax. Falling back to parsing as a 'Command'."},
      {"COMMENT ON FOO x IS 'z'", R"~(Command(this="COMMENT", expression=" ON FOO x IS 'z'"))~",
       "'COMMENT ON FOO x IS 'z'' contains unsupported syntax. Falling back to parsing as a "
       "'Command'."},
  });
}

// These statements must fail with a message and not fall back to a Command. The expected text is
// the word "error: " and the message, so a change of wording breaks the test as much as a change
// of behaviour. `ON x y` fails where `ON x CASCADE` passes in ColumnsAndConstraints: the word
// after ON is free, but y is no action. The trigger cases break one clause at a time: the missing
// ON, an event that is not allowed, REFERENCING without a table, and EXECUTE without FUNCTION or
// PROCEDURE.
TEST(DdlErrors, Messages) {
  // `CREATE TABLE t (a INT` ends inside the list, so the closing parenthesis is what is reported;
  // the same gap in `TABLE <a INT` names `>`. For `IS NULL` the comment text is not a string,
  // `expression` stays empty, and the message names that argument in the form the Python library
  // prints it. `PARTITION OF p FOR x` and `FOR VALUES x` differ by one word yet give two messages,
  // which shows how far the clause was read. In `WITH SCHEMA x` the option is reported in upper
  // case, as X.
  expect_dumps({
      {"CREATE TABLE t (a INT, c ALIAS a - 1)", "error: Expecting )"},
      {"DROP TABLE a, b", "error: Invalid expression / Unexpected token"},
      {"COMMENT ON SCHEMA s IS NULL",
       "error: Required keyword: 'expression' missing for <class "
       "'sqlglot.expressions.ddl.Comment'>"},
      {"CREATE TRIGGER tr AFTER INSERT t EXECUTE FUNCTION f()",
       "error: Expected ON in trigger definition"},
      {"CREATE TRIGGER tr AFTER SELECT ON t EXECUTE FUNCTION f()",
       "error: Expected trigger event (INSERT, UPDATE, DELETE, TRUNCATE)"},
      {"CREATE TRIGGER tr AFTER INSERT ON t REFERENCING EXECUTE FUNCTION f()",
       "error: REFERENCING clause requires at least OLD TABLE or NEW TABLE"},
      {"CREATE TRIGGER tr AFTER INSERT ON t EXECUTE f()",
       "error: Expected FUNCTION or PROCEDURE after EXECUTE"},
      {"CREATE TABLE t (a INT REFERENCES u ON x y)", "error: Invalid key constraint"},
      {"CREATE TABLE t PARTITION OF p FOR x",
       "error: Expecting either DEFAULT or FOR VALUES clause."},
      {"CREATE TABLE t PARTITION OF p FOR VALUES x",
       "error: Failed to parse partition bound spec."},
      {"CREATE FUNCTION f() RETURNS TABLE <a INT", "error: Expecting >"},
      {"CREATE TABLE t (a INT", "error: Expecting )"},
      {"CREATE VIEW v WITH SCHEMA x AS SELECT 1", "error: Unknown option X"},
  });
}

// The statement has several mistakes on purpose, so that the order and number of the collected
// messages can be checked. A handler that stopped at the first mistake would leave one entry in
// the list.
TEST(DdlErrors, CollectedAtRaise) {
  // Past the first error the trigger rule goes on, so RAISE reports every problem it met.
  static const DialectSettings settings = base_settings();
  const Tokenizer& tokenizer = Tokenizer::for_dialect("");
  // SELECT is no trigger event, and there is no ON before the table. SELECT is not consumed by the
  // failed event, so the later search for ON and for a table name both meet it again, which gives
  // the second and third messages.
  std::string sql = "CREATE TRIGGER tr AFTER SELECT t EXECUTE f()";
  // Tokens and text must come from the same string, as token positions are offsets into it.
  std::vector<Token> tokens = tokenizer.tokenize(sql);
  // RAISE is the setting under test: problems are stored while parsing goes on and come out
  // together in one ParseError.
  Parser parser(settings, ErrorLevel::RAISE, kErrorMessageContextDefault, 3, &tokenizer);
  try {
    parser.parse(tokens, sql);
    // Reached just when parse returns normally. Without it a parser that reported nothing would
    // pass, since the checks are all in the handler.
    FAIL() << "no error";
  } catch (const ParseError& e) {
    // The descriptions alone are compared; other fields of the records may change without breaking
    // this test.
    std::vector<std::string> descriptions;
    for (const auto& record : e.errors) descriptions.push_back(record.description);
    // The extra parentheses around the vector are needed: the preprocessor does not treat braces
    // as grouping, so the commas in the list would split the macro's arguments. In the last
    // message the offsets can be checked by hand: "CREATE " takes 7 characters, "TRIGGER " 8, "tr
    // " 3 and "AFTER " 6, so SELECT starts at 24 counted from zero. Its six letters end at 29,
    // both ends included, and `col` is 30.
    EXPECT_EQ(descriptions,
              (std::vector<std::string>{"Expected trigger event (INSERT, UPDATE, DELETE, TRUNCATE)",
                                        "Expected ON in trigger definition",
                                        "Expected table name but got <Token token_type: "
                                        "TokenType.SELECT, text: SELECT, line: 1, "
                                        "col: 30, start: 24, end: 29, comments: []>"}));
  }
}

// The nodes that carry comments, in depth-first order, as "Class: comment".
std::vector<std::string> commented_nodes(std::string_view sql) {
  // A function-local static, so the settings are built on the first call and shared by later ones.
  static const DialectSettings settings = base_settings();
  const Tokenizer& tokenizer = Tokenizer::for_dialect("");
  // Nothing is caught in this helper, so a ParseError leaves it and fails the test, and cannot be
  // mistaken for a statement without comments.
  Parser parser(settings, ErrorLevel::IMMEDIATE, kErrorMessageContextDefault, 3, &tokenizer);
  std::vector<Token> tokens = tokenizer.tokenize(sql);
  // Kept in a named local, because the loop below works with raw node pointers reached through it.
  ParseResult result = parser.parse(tokens, sql);
  std::vector<std::string> out;
  // Just the first statement is walked, so `sql` should hold one. With no statement at() throws
  // instead of reading past the end.
  for (Expr* node : result.statements.at(0)->dfs().to_vector()) {
    for (const std::string& comment : node->comments()) {
      out.push_back(std::string(node->cls()->name()) + ":" + comment);
    }
  }
  return out;
}

// A comment belongs to the construct that has just been read, which can be larger than the last
// token. After `a INT` it lands on the ColumnDef, not on the DataType; after `x = 1` on the
// Literal, not on the Property around it; after `DROP TABLE t` on the Table. A comment straight
// after CREATE is kept until the statement is built and lands on the Create. The comma after a
// comment does not move it to the next column.
TEST(DdlComments, AttachToTheNodeBeforeThem) {
  struct Case {
    const char* sql;
    // The full list in depth-first order. As whole vectors are compared, a comment attached to a
    // second node as well fails the case, just as a lost one does.
    std::vector<std::string> expected;
  };
  // The second case has two comments, which also pins the order: the Create is visited before the
  // ColumnDef inside it.
  const Case cases[] = {
      {"CREATE TABLE t (a INT) WITH (x = 1 /* c1 */, y = 2)", {"Literal: c1 "}},
      {"CREATE /* c0 */ TABLE t (a INT /* c2 */, b INT)", {"Create: c0 ", "ColumnDef: c2 "}},
      {"ALTER TABLE t ADD COLUMN a INT /* c3 */, ADD COLUMN b INT", {"ColumnDef: c3 "}},
      {"DROP TABLE t /* c4 */ CASCADE", {"Table: c4 "}},
  };
  // EXPECT_EQ lets the remaining cases run after a mismatch, and the streamed SQL tells which one
  // failed.
  for (const Case& c : cases) EXPECT_EQ(commented_nodes(c.sql), c.expected) << c.sql;
}

// Every DDL statement of the generic corpus parses to the reference's trees.
TEST(DdlCorpus, GenericDdlStatements) {
  // getenv returns null for a variable that is not set, so the pointer must be tested before a
  // path is built from it.
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  // GTEST_SKIP leaves the test at once and marks it skipped, not failed. A run without this
  // variable therefore says nothing about the corpus.
  if (shared == nullptr) GTEST_SKIP() << "OSTREL_SHARED_DIR not set";
  std::filesystem::path path =
      std::filesystem::path(shared) / "corpus" / "sqlglot-30.9.0" / "generic.jsonl";
  std::ifstream in(path);
  // A file that cannot be opened skips too, with the path in the message, so a wrong directory
  // shows up as a skip and not as a failure.
  if (!in) GTEST_SKIP() << "no corpus at " << path;

  // Picks statements by their first word, in upper or lower case and after leading blanks. The
  // `\b` demands a word end, so `CREATE TABLE` matches and `CREATED` does not. A statement that
  // opens with a comment is not picked. The regex is static so that it is compiled once.
  static const std::regex ddl(R"(^\s*(CREATE|ALTER|DROP|TRUNCATE|COMMENT)\b)", std::regex::icase);
  std::string line;
  // Counts the compared records, not the lines read; the check at the end depends on it.
  int cases = 0;
  // One JSON record per line. A line that is not valid JSON, an empty one included, makes parse
  // throw and fails the test.
  while (std::getline(in, line)) {
    nlohmann::json record = nlohmann::json::parse(line);
    // The conversion throws when `sql` is absent or not a string, so a malformed record is not
    // passed over quietly.
    std::string sql = record["sql"];
    // Records that are not DDL, or whose `ok` is false, are left out before the count. The regex
    // runs first, so `ok` is read for DDL records alone.
    if (!std::regex_search(sql, ddl) || !record["ok"].get<bool>()) continue;
    std::string expected;
    // A record has a list of trees, joined by line breaks to compare them as one text. Two trees
    // "A" and null give "A", a line break and "null", so a statement without a tree still takes a
    // place.
    for (const auto& tree : record["trees"]) {
      // The break goes before an entry and not after it, so the text has no trailing line break to
      // upset the comparison.
      if (!expected.empty()) expected += "\n";
      expected += tree.is_null() ? "null" : tree.get<std::string>();
    }
    // A mismatch is noted with its SQL and the loop goes on, so one run lists the corpus
    // statements that differ.
    EXPECT_EQ(parse_to_dump(sql), expected) << sql;
    ++cases;
  }
  // Guards against an empty or wrongly filtered corpus, with which the loop would compare nothing
  // and pass. The bound is strict: 100 compared statements fail, 101 pass.
  EXPECT_GT(cases, 100);
}

}  // namespace
}  // namespace sqlkit

namespace sqlkit {
namespace {

// An unknown item inside a property's parentheses must end the property, not loop forever.
TEST(DdlProperties, UnknownItemsInParenthesesDoNotHang) {
  // Both statements begin the inner list with an item the property knows and go on with X=1, which
  // it does not. The first has a further item after X, so stopping at the comma is covered as
  // well.
  for (const char* sql : {
           "ALTER TABLE t SET (SYSTEM_VERSIONING=ON(HISTORY_TABLE=db.t, X=1, Y=2))",
           "ALTER TABLE t SET (DATA_DELETION=ON(FILTER_COLUMN=c, X=1))",
       }) {
    // Reaching this check at all is half of the test, as an endless loop would keep the call from
    // returning; there is no time limit here. The other half is that the unknown item gives at
    // least one error; its wording is left open.
    EXPECT_FALSE(testing_util::raise_descriptions(sql).empty()) << sql;
  }
}

}  // namespace
}  // namespace sqlkit
