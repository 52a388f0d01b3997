/*
 * Pins the trees that the "customoracle" dialect builds for Oracle's type, domain, object table
 * and REF column statements, by comparing a text dump of each tree. Forms the dialect reads itself
 * are held to a literal dump, mostly through a shared helper that also demands empty diagnostics.
 * Other forms are held to whatever the "oracle" dialect gives for the same text, so those checks
 * follow that dialect when it changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

using Cases = std::vector<std::pair<std::string, std::string>>;

class CustomOracleTypesTest : public ::testing::Test {
 protected:
  // GoogleTest runs this before each test of the fixture, so the registration is repeated within
  // one process and has to allow that.
  void SetUp() override { register_oracle_dialect(); }

  // Uses EXPECT rather than ASSERT, so one failing case does not hide the ones after it, and
  // streams the SQL to tell which case failed.
  static void expect_clean_dumps(const Cases& cases) {
    for (const auto& [sql, expected] : cases) {
      std::vector<std::string> diagnostics;
      EXPECT_EQ(parse_dump(sql, "customoracle", &diagnostics), expected) << sql;
      EXPECT_TRUE(diagnostics.empty()) << sql;
    }
  }
};

// For a collection type the dump holds the element type alone: TABLE OF VARCHAR2(20) gives VARCHAR
// with 20, and the bound in VARRAY(10) OF NUMBER is dropped, leaving DECIMAL. Without an OF part
// there is no expression at all. A REF attribute becomes a USERDEFINED type whose kind is the name
// of the type it points to.
TEST_F(CustomOracleTypesTest, CreateType) {
  expect_clean_dumps({
      {"CREATE OR REPLACE TYPE addr_t AS OBJECT (street VARCHAR2(40), city VARCHAR2(30))",
       R"(Create(this=Table(this=Identifier(this="addr_t")), kind="TYPE", expression=Schema(expressions=[ColumnDef(this=Identifier(this="street"), kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="40"))])), ColumnDef(this=Identifier(this="city"), kind=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="30"))]))]), replace=true))"},
      {"CREATE TYPE phone_list_t AS TABLE OF VARCHAR2(20)",
       R"(Create(this=Table(this=Identifier(this="phone_list_t")), kind="TYPE", expression=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="20"))])))"},
      {"CREATE TYPE num_arr_t AS VARRAY(10) OF NUMBER",
       R"(Create(this=Table(this=Identifier(this="num_arr_t")), kind="TYPE", expression=DataType(this="DECIMAL")))"},
      {"CREATE TYPE num_arr_t AS VARRAY(10)",
       R"(Create(this=Table(this=Identifier(this="num_arr_t")), kind="TYPE"))"},
      {"CREATE TYPE t AS OBJECT (w REF warehouse_typ, a NUMBER)",
       R"(Create(this=Table(this=Identifier(this="t")), kind="TYPE", expression=Schema(expressions=[ColumnDef(this=Identifier(this="w"), kind=DataType(this="USERDEFINED", kind="warehouse_typ")), ColumnDef(this=Identifier(this="a"), kind=DataType(this="DECIMAL"))])))"},
  });
}

TEST_F(CustomOracleTypesTest, TypeFormsNotReadAreCommands) {
  for (const char* sql :
       {"CREATE TYPE t IS OBJECT (a NUMBER)", "CREATE TYPE t UNDER base_t (b NUMBER)",
        "CREATE TYPE t FORCE AS OBJECT (a NUMBER)",
        "CREATE TYPE BODY t AS MEMBER FUNCTION f RETURN NUMBER IS BEGIN"}) {
    // With a start position of 0, rfind can match only at index 0, so this is a starts-with test;
    // the rest of the dump is left open.
    EXPECT_EQ(parse_dump(sql, "customoracle").rfind("Command(this=\"CREATE\"", 0), 0u) << sql;
  }
  // Methods and NOT FINAL say how the type is used: its attributes stand, quietly.
  std::vector<std::string> diagnostics;
  // Attribute b comes after both routines, so its presence shows that reading resumes after each
  // of them, and the parameter x must not turn up as a column.
  EXPECT_EQ(
      parse_dump("CREATE TYPE t AS OBJECT (a NUMBER, MEMBER FUNCTION f(x IN NUMBER) RETURN "
                 "NUMBER, CONSTRUCTOR FUNCTION t RETURN SELF AS RESULT, b DATE) NOT FINAL",
                 "customoracle", &diagnostics),
      R"(Create(this=Table(this=Identifier(this="t")), kind="TYPE", expression=Schema(expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="DECIMAL")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="DATE"))])))");
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(CustomOracleTypesTest, CreateDomain) {
  // Expected wherever the clauses after the type leave no trace in the tree, including the two
  // statements below that log diagnostics.
  const std::string number_domain =
      R"(Create(this=Table(this=Identifier(this="d")), kind="DOMAIN", expression=DataType(this="DECIMAL")))";
  expect_clean_dumps({
      {"CREATE DOMAIN email_d AS VARCHAR2(100) CONSTRAINT email_len CHECK (LENGTH(email_d) > 3) "
       "ENABLE DISPLAY LOWER(email_d) ANNOTATIONS (Description 'mail address')",
       R"(Create(this=Table(this=Identifier(this="email_d")), kind="DOMAIN", expression=DataType(this="VARCHAR", expressions=[DataTypeParam(this=Literal(this="100"))])))"},
      {"CREATE OR REPLACE DOMAIN d AS (a NUMBER, b NUMBER)",
       R"(Create(this=Table(this=Identifier(this="d")), kind="DOMAIN", expression=Schema(expressions=[ColumnDef(this=Identifier(this="a"), kind=DataType(this="DECIMAL")), ColumnDef(this=Identifier(this="b"), kind=DataType(this="DECIMAL"))]), replace=true))"},
      {"CREATE DOMAIN d AS NUMBER CONSTRAINT CHECK (d > 0) NOT INHERIT DISABLE", number_domain},
      {"CREATE DOMAIN d AS NUMBER DEFAULT 0 ORDER BY d DESC ANNOTATIONS (a (b 'x'))",
       number_domain},
      // An ANNOTATIONS list that is never closed runs to the end of the statement.
      {"CREATE DOMAIN d AS NUMBER ANNOTATIONS (a 'x'", number_domain},
  });
  // Clauses the loop does not know end it and are reported.
  for (const char* sql :
       {"CREATE DOMAIN d AS NUMBER NOT NULL", "CREATE DOMAIN d AS NUMBER ORDER d"}) {
    std::vector<std::string> diagnostics;
    // The type read before the unknown clause is kept, so the tree alone looks complete; only the
    // diagnostics show that NOT NULL, or ORDER without BY, was not understood.
    EXPECT_EQ(parse_dump(sql, "customoracle", &diagnostics), number_domain) << sql;
    EXPECT_FALSE(diagnostics.empty()) << sql;
  }
}

TEST_F(CustomOracleTypesTest, ObjectTables) {
  // The row type named after OF is not recorded, and the Schema stands around the table even when
  // no list follows. That OF s.typ gives this same dump shows that no ".typ" was left over.
  const std::string plain_t =
      R"(Create(this=Schema(this=Table(this=Identifier(this="t"))), kind="TABLE"))";
  expect_clean_dumps({
      {"CREATE TABLE warehouse_tab OF warehouse_typ (PRIMARY KEY (warehouse_id))",
       R"(Create(this=Schema(this=Table(this=Identifier(this="warehouse_tab")), expressions=[PrimaryKey(expressions=[Identifier(this="warehouse_id")], include=IndexParameters())]), kind="TABLE"))"},
      {"CREATE TABLE s.t OF typ",
       R"(Create(this=Schema(this=Table(this=Identifier(this="t"), db=Identifier(this="s"))), kind="TABLE"))"},
      // A schema-qualified type is read whole.
      {"CREATE TABLE t OF s.typ", plain_t},
      {"CREATE TABLE t OF typ", plain_t},
  });
  for (const char* sql :
       {"CREATE OR REPLACE TABLE t OF typ", "CREATE GLOBAL TEMPORARY TABLE t OF typ",
        "CREATE TABLE \"T\" OF typ", "CREATE TABLE t AS SELECT a FROM u"}) {
    EXPECT_EQ(parse_dump(sql, "customoracle"), parse_dump(sql, "oracle")) << sql;
  }
}

// SCOPE IS leaves no trace, but the NOT NULL after it must still reach the column. A qualified
// type name is kept whole here, as "s.warehouse_typ", whereas an object table drops its type name.
TEST_F(CustomOracleTypesTest, RefColumns) {
  expect_clean_dumps({
      {"CREATE TABLE inv (id NUMBER, warehouse REF warehouse_typ)",
       R"(Create(this=Schema(this=Table(this=Identifier(this="inv")), expressions=[ColumnDef(this=Identifier(this="id"), kind=DataType(this="DECIMAL")), ColumnDef(this=Identifier(this="warehouse"), kind=DataType(this="USERDEFINED", kind="warehouse_typ"))]), kind="TABLE"))"},
      {"CREATE TABLE inv (warehouse ref warehouse_typ SCOPE IS warehouse_tab NOT NULL, c "
       "NUMBER(10) NOT NULL)",
       R"(Create(this=Schema(this=Table(this=Identifier(this="inv")), expressions=[ColumnDef(this=Identifier(this="warehouse"), kind=DataType(this="USERDEFINED", kind="warehouse_typ"), constraints=[ColumnConstraint(kind=NotNullColumnConstraint())]), ColumnDef(this=Identifier(this="c"), kind=DataType(this="DECIMAL", expressions=[DataTypeParam(this=Literal(this="10"))]), constraints=[ColumnConstraint(kind=NotNullColumnConstraint())])]), kind="TABLE"))"},
      {"CREATE TABLE inv (warehouse Ref s.warehouse_typ)",
       R"(Create(this=Schema(this=Table(this=Identifier(this="inv")), expressions=[ColumnDef(this=Identifier(this="warehouse"), kind=DataType(this="USERDEFINED", kind="s.warehouse_typ"))]), kind="TABLE"))"},
  });
  // A column may itself be called ref: in (ref NUMBER) the word is the name, not the start of a
  // type. A quoted type after REF must also give the same tree as the "oracle" dialect.
  for (const char* sql :
       {"CREATE TABLE inv (ref NUMBER)", "CREATE TABLE inv (c NUMBER(10) NOT NULL)",
        "CREATE TABLE inv (c REF \"T\")"}) {
    EXPECT_EQ(parse_dump(sql, "customoracle"), parse_dump(sql, "oracle")) << sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
