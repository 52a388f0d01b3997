/*
 * Checks, without a database, the text and bound values of the catalog statements and the way
 * their answers are read. The builders turn a table address into SQL with ? marks plus a list of
 * values; the row parsers turn one row into a column, and the type parsers turn one text into an
 * object type. A builder and its row parser depend on each other, since the parser reads by
 * position what the SELECT list names in that order. Tables of cases set the database families
 * side by side where they differ only in detail.
 */
#include "ostrel/catalog/providers/catalog_queries.hpp"

#include <gtest/gtest.h>

#include "ostrel/util/errors.hpp"

namespace ostrel::catalog::providers {
namespace {

using lineage::ObjectType;
using Values = std::vector<std::string>;

// Names reach the database as values, not as SQL text, so the values must stand in the order of
// the ? marks. An empty schema or database takes its condition and its value away together;
// otherwise marks and values would no longer match.
TEST(CatalogQueriesTest, StatementsBindEveryNameAndDropEmptyConditions) {
  struct Case {
    CatalogStatement statement;
    const char* sql;
    Values values;
  };
  // The Oracle and DB2 cases bind upper-cased names ("orders" becomes "ORDERS"), while the other
  // families bind them as given. With the last argument of the information schema builders true,
  // table_catalog is not asked for: schema "sales" with database "shop" binds only "sales". An
  // empty table name keeps its condition and binds "". The quote in "it's" needs no escaping
  // because it is a bound value.
  const Case cases[] = {
      {build_information_schema_col_query("orders", "sales", "shop", false),
       "SELECT column_name, data_type, is_nullable FROM information_schema.columns WHERE "
       "table_name = ? AND table_schema = ? AND table_catalog = ? ORDER BY ordinal_position",
       {"orders", "sales", "shop"}},
      {build_information_schema_col_query("orders", "", "", false),
       "SELECT column_name, data_type, is_nullable FROM information_schema.columns WHERE "
       "table_name = ? ORDER BY ordinal_position",
       {"orders"}},
      // MySQL keeps "def" as the catalog: a database given alone is the schema.
      {build_information_schema_col_query("orders", "", "shop", true),
       "SELECT column_name, data_type, is_nullable FROM information_schema.columns WHERE "
       "table_name = ? AND table_schema = ? ORDER BY ordinal_position",
       {"orders", "shop"}},
      {build_information_schema_type_query("orders", "sales", "shop", true),
       "SELECT table_type FROM information_schema.tables WHERE table_name = ? AND "
       "table_schema = ?",
       {"orders", "sales"}},
      {build_oracle_col_query("orders", "sales"),
       "SELECT COLUMN_NAME, DATA_TYPE, NULLABLE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = ? AND "
       "OWNER = ? ORDER BY COLUMN_ID",
       {"ORDERS", "SALES"}},
      {build_oracle_type_query("orders", ""),
       "SELECT OBJECT_TYPE FROM ALL_OBJECTS WHERE OBJECT_NAME = ?",
       {"ORDERS"}},
      {build_db2_col_query("orders", "sales"),
       "SELECT COLNAME, TYPENAME, NULLS FROM SYSCAT.COLUMNS WHERE TABNAME = ? AND TABSCHEMA = ? "
       "ORDER BY COLNO",
       {"ORDERS", "SALES"}},
      {build_db2_type_query("orders", "sales"),
       "SELECT TYPE FROM SYSCAT.TABLES WHERE TABNAME = ? AND TABSCHEMA = ?",
       {"ORDERS", "SALES"}},
      {build_hana_col_query("orders", "sales"),
       "SELECT COLUMN_NAME, DATA_TYPE_NAME, IS_NULLABLE FROM SYS.TABLE_COLUMNS WHERE "
       "TABLE_NAME = ? AND SCHEMA_NAME = ? ORDER BY POSITION",
       {"orders", "sales"}},
      {build_hana_type_query("orders", "sales"),
       "SELECT TABLE_TYPE FROM SYS.TABLES WHERE TABLE_NAME = ? AND SCHEMA_NAME = ?",
       {"orders", "sales"}},
      {build_clickhouse_col_query("orders", "db"),
       "SELECT name, type, is_in_primary_key FROM system.columns WHERE table = ? AND "
       "database = ? ORDER BY position",
       {"orders", "db"}},
      {build_clickhouse_type_query("orders", ""),
       "SELECT engine FROM system.tables WHERE name = ?",
       {"orders"}},
      {build_teradata_col_query("orders", "db"),
       "SELECT ColumnName, ColumnType, Nullable FROM DBC.ColumnsV WHERE TableName = ? AND "
       "DatabaseName = ? ORDER BY ColumnId",
       {"orders", "db"}},
      {build_information_schema_col_query("", "", "", false),
       "SELECT column_name, data_type, is_nullable FROM information_schema.columns WHERE "
       "table_name = ? ORDER BY ordinal_position",
       {""}},
      {build_sqlite_col_query("it's"), "SELECT * FROM pragma_table_info(?)", {"it's"}},
      {build_sqlite_type_query("it's"), "SELECT type FROM sqlite_master WHERE name = ?", {"it's"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.statement.sql, c.sql);
    // The SQL is printed on a mismatch because it tells which case of the table failed.
    EXPECT_EQ(c.statement.values, c.values) << c.sql;
  }
}

// The whole dialect name decides: "oceanbase" and "oceanbase_oracle" share a beginning but belong
// to different families. A name that is not known, such as the misspelt "postgrse", falls back to
// the information schema instead of failing.
TEST(CatalogQueriesTest, FamiliesByDialect) {
  EXPECT_EQ(catalog_family("oracle"), CatalogFamily::ORACLE);
  EXPECT_EQ(catalog_family("oceanbase_oracle"), CatalogFamily::ORACLE);
  EXPECT_EQ(catalog_family("oceanbase"), CatalogFamily::MYSQL);
  EXPECT_EQ(catalog_family("hana"), CatalogFamily::SAPHANA);
  EXPECT_EQ(catalog_family("teradata"), CatalogFamily::TERADATA);
  EXPECT_EQ(catalog_family("postgresql"), CatalogFamily::INFORMATION_SCHEMA);
  EXPECT_EQ(catalog_family("postgrse"), CatalogFamily::INFORMATION_SCHEMA);
}

CatalogRow row(std::initializer_list<CatalogValue> values) { return CatalogRow(values); }

// The same text can mean different things: "NO" makes a column not nullable for the information
// schema but leaves it nullable for Oracle, and "N" does so for Oracle, DB2 and Teradata but not
// for HANA. A text that is not a recognised refusal, or a null, leaves the column nullable.
TEST(CatalogQueriesTest, NullabilityTextsDifferPerFamily) {
  struct Case {
    // The parsers in this table share one row shape (name, type, nullability), so a function
    // pointer is enough to run them through one loop.
    lineage::ColumnMeta (*reading)(const CatalogRow&);
    CatalogValue nullable;
    bool expected;
  };
  const Case cases[] = {
      {parse_information_schema_row, "NO", false},
      {parse_information_schema_row, "n", false},
      {parse_information_schema_row, "false", false},
      {parse_information_schema_row, "0", false},
      {parse_information_schema_row, "YES", true},
      {parse_oracle_row, "n", false},
      {parse_oracle_row, "Y", true},
      {parse_oracle_row, std::nullopt, true},
      {parse_oracle_row, "NO", true},
      {parse_db2_row, "N", false},
      {parse_teradata_row, "N", false},
      {parse_hana_row, "N", true},
      {parse_hana_row, "FALSE", false},
      {parse_hana_row, "no", false},
  };
  for (const Case& c : cases) {
    // The type is null here on purpose: it must come out as an empty string, and the trailing
    // blank of "c " must survive.
    auto column = c.reading(row({"c ", std::nullopt, c.nullable}));
    EXPECT_EQ(column.is_nullable, c.expected) << c.nullable.value_or("<null>");
    EXPECT_EQ(column.name, "c ");  // catalog text as returned
    EXPECT_EQ(column.data_type, "");
  }
}

TEST(CatalogQueriesTest, KeyFlagsAndShortRows) {
  // The third value of a ClickHouse row is the key flag, not nullability, so "0" clears the key
  // and still leaves the column nullable.
  EXPECT_TRUE(parse_clickhouse_row(row({"id", "UInt64", "1"})).is_primary_key);
  EXPECT_FALSE(parse_clickhouse_row(row({"id", "UInt64", "0"})).is_primary_key);
  EXPECT_TRUE(parse_clickhouse_row(row({"id", "UInt64", "0"})).is_nullable);

  // SQLite's fourth value says "not null", the reverse of the other families, so "1" gives a
  // column that is not nullable. The sixth is the column's place in the key, counted from 1: "2"
  // is a key column too, and only "0" is none.
  auto second_key_part = parse_sqlite_row(row({"1", "b", "VARCHAR(10)", "1", std::nullopt, "2"}));
  EXPECT_EQ(second_key_part.name, "b");
  EXPECT_EQ(second_key_part.data_type, "VARCHAR(10)");
  EXPECT_TRUE(second_key_part.is_primary_key);
  EXPECT_FALSE(second_key_part.is_nullable);
  auto plain = parse_sqlite_row(row({"0", "a", "", "0", std::nullopt, "0"}));
  EXPECT_FALSE(plain.is_primary_key);
  EXPECT_TRUE(plain.is_nullable);

  // A row with fewer values than its parser reads is an error, not a column with defaults: two
  // values where Oracle needs three, five where SQLite needs six.
  EXPECT_THROW(parse_oracle_row(row({"a", "b"})), OutOfRange);
  EXPECT_THROW(parse_sqlite_row(row({"0", "a", "INT", "0", std::nullopt})), OutOfRange);
}

// Texts are compared whole, so "MATERIAL" is no materialized view, and what is not recognised
// counts as a table. The general and DB2 parsers accept lower case; the ClickHouse one does not,
// so "view" is a table there, and its "MaterializedView" engine is reported as a plain view.
TEST(CatalogQueriesTest, ObjectTypeTexts) {
  EXPECT_EQ(parse_object_type("MATERIALIZED VIEW"), ObjectType::MATERIALIZED_VIEW);
  EXPECT_EQ(parse_object_type("view"), ObjectType::VIEW);
  EXPECT_EQ(parse_object_type("MATERIAL"), ObjectType::TABLE);
  EXPECT_EQ(parse_object_type("BASE TABLE"), ObjectType::TABLE);
  EXPECT_EQ(parse_db2_type("v"), ObjectType::VIEW);
  EXPECT_EQ(parse_db2_type("T"), ObjectType::TABLE);
  EXPECT_EQ(parse_clickhouse_engine("MaterializedView"), ObjectType::VIEW);
  EXPECT_EQ(parse_clickhouse_engine("view"), ObjectType::TABLE);
}

}  // namespace
}  // namespace ostrel::catalog::providers
