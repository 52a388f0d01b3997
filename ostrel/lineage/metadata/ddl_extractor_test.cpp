/*
 * Runs short SQL scripts through the default parser and the extractor, then checks the registry
 * that comes back. One helper parses and extracts, another flattens a table's columns to strings
 * so that a single comparison covers name, type and flags. The cases move from single definitions
 * to scripts whose later statements change tables declared earlier.
 */
#include "ostrel/lineage/metadata/ddl_extractor.hpp"

#include <gtest/gtest.h>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::metadata {
namespace {

using lineage::CaseFolding;
using lineage::MetadataRegistry;
using lineage::ObjectType;

MetadataRegistry extract(std::string_view sql, CaseFolding folding = CaseFolding::LOWER,
                         std::string_view dialect = "postgresql") {
  auto ast = lineage::parser::get_default_registry()->parse(sql, dialect);
  return DdlExtractor(folding).extract(ast);
}

// "name:type:flags" per column, flags P (key), N (not nullable), F (foreign key).
std::vector<std::string> columns_of(const lineage::TableMeta& table) {
  std::vector<std::string> out;
  for (const auto& c : table.columns) {
    // A primary key shows as "PN", since the extractor also makes such a column not nullable: id
    // INT PRIMARY KEY reads "id:INT:PN".
    std::string flags = std::string(c.is_primary_key ? "P" : "") + (c.is_nullable ? "" : "N") +
                        (c.is_foreign_key ? "F" : "");
    out.push_back(c.name + ":" + c.data_type + ":" + flags);
  }
  return out;
}

TEST(DdlExtractorTest, ReadsColumnDefinitionsAndTheirConstraints) {
  // The customer column names its target column and kind does not, which covers both forms of the
  // reference path.
  MetadataRegistry registry = extract(
      "CREATE TABLE orders (id INT PRIMARY KEY, amount DECIMAL(10,2) NOT NULL, note TEXT NULL, "
      "customer INT REFERENCES s.parent(id), kind INT REFERENCES parent)");
  ASSERT_EQ(registry.tables().size(), 1u);
  const auto& orders = registry.tables()[0];
  EXPECT_EQ(orders.database, "");
  EXPECT_EQ(orders.schema_name, "");
  EXPECT_EQ(orders.table, "orders");
  EXPECT_EQ(orders.object_type, ObjectType::TABLE);
  // The blank in DECIMAL(10, 2) comes from the type being generated anew rather than copied from
  // the script.
  EXPECT_EQ(columns_of(orders),
            (std::vector<std::string>{"id:INT:PN", "amount:DECIMAL(10, 2):N",
                                      "note:TEXT:", "customer:INT:F", "kind:INT:F"}));
  EXPECT_EQ(orders.columns[3].references, "s.parent.id");
  EXPECT_EQ(orders.columns[4].references, "parent");
  EXPECT_EQ(orders.columns[0].ordinal, 0);
  EXPECT_EQ(registry.case_folding(), CaseFolding::LOWER);
}

TEST(DdlExtractorTest, TableLevelPrimaryKeyMarksItsColumns) {
  // Column c stays outside the key and so must remain nullable.
  MetadataRegistry registry = extract("CREATE TABLE t (a INT, b INT, c INT, PRIMARY KEY (a, b))");
  EXPECT_EQ(columns_of(registry.tables()[0]),
            (std::vector<std::string>{"a:INT:PN", "b:INT:PN", "c:INT:"}));
}

TEST(DdlExtractorTest, NameParts) {
  struct Case {
    const char* sql;
    const char* database;
    const char* schema;
    const char* table;
  };
  // Two parts must fill the schema, not the database. The quoted T keeps its capital even under
  // LOWER, because folding goes into the lookup key and not the stored name.
  for (const Case& c : {Case{"CREATE TABLE c.s.t (x INT)", "c", "s", "t"},
                        Case{"CREATE TABLE s.t (x INT)", "", "s", "t"},
                        Case{"CREATE TABLE \"T\" (x INT)", "", "", "T"}}) {
    MetadataRegistry registry = extract(c.sql);
    // Stops the test here on a wrong count, before tables()[0] is read from what may be an empty
    // list.
    ASSERT_EQ(registry.tables().size(), 1u) << c.sql;
    const auto& t = registry.tables()[0];
    EXPECT_EQ(t.database, c.database) << c.sql;
    EXPECT_EQ(t.schema_name, c.schema) << c.sql;
    EXPECT_EQ(t.table, c.table) << c.sql;
  }
}

TEST(DdlExtractorTest, SkipsWhatDeclaresNoColumns) {
  // The first two stop at their query and ALTER VIEW at its kind; the empty script has nothing to
  // record.
  for (const char* sql : {"CREATE TABLE t AS SELECT 1 AS x", "CREATE VIEW v AS SELECT 1",
                          "CREATE INDEX i ON t (x)", "ALTER VIEW v RENAME TO w", "SELECT 1", ""}) {
    EXPECT_TRUE(extract(sql).tables().empty()) << sql;
  }
  // The counterpart: with a column list, a temporary table is recorded under its own object type.
  EXPECT_EQ(extract("CREATE TEMPORARY TABLE t (x INT)").tables()[0].object_type,
            ObjectType::TEMP_TABLE);
}

TEST(DdlExtractorTest, AlterFindsItsCreateUnderTheFolding) {
  const char* sql =
      "CREATE TABLE Sales.Orders (Id INT); ALTER TABLE sales.orders ADD COLUMN Total INT";
  // Both statements fold to the same key, so Total joins the created entry, whose names stay as
  // CREATE wrote them.
  MetadataRegistry lower = extract(sql);
  ASSERT_EQ(lower.tables().size(), 1u);
  EXPECT_EQ(lower.tables()[0].schema_name, "Sales");
  EXPECT_EQ(lower.tables()[0].table, "Orders");
  EXPECT_EQ(lower.tables()[0].column_names(), (std::vector<std::string>{"Id", "Total"}));

  // Now the ALTER finds no entry under its spelling and makes a second one, holding just the
  // column it adds.
  MetadataRegistry sensitive = extract(sql, CaseFolding::SENSITIVE);
  ASSERT_EQ(sensitive.tables().size(), 2u);
  EXPECT_EQ(sensitive.tables()[1].table, "orders");
  EXPECT_EQ(sensitive.tables()[1].column_names(), std::vector<std::string>{"Total"});
  EXPECT_EQ(sensitive.case_folding(), CaseFolding::SENSITIVE);
}

TEST(DdlExtractorTest, AlterWithoutCreateAndRedefinitionKeepTheOrder) {
  // The ALTER creates u, then t and s follow. The second CREATE of t replaces a and c with z, yet
  // t stays at index 1, ahead of s.
  MetadataRegistry registry = extract(
      "ALTER TABLE u ADD COLUMN a INT, ADD COLUMN b INT; CREATE TABLE t (a INT); "
      "CREATE TABLE s (b INT); ALTER TABLE t ADD c INT; CREATE TABLE t (z INT)");
  ASSERT_EQ(registry.tables().size(), 3u);
  EXPECT_EQ(registry.tables()[0].table, "u");
  EXPECT_EQ(registry.tables()[0].column_names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(registry.tables()[1].table, "t");
  EXPECT_EQ(registry.tables()[1].column_names(), std::vector<std::string>{"z"});
  EXPECT_EQ(registry.tables()[2].table, "s");
}

TEST(DdlExtractorTest, DroppedAndRenamedColumnsLeaveTheFinalColumns) {
  // DROP COLUMN A removes a under the default LOWER folding, bb takes over b's place, and dropping
  // a column that isn't there changes nothing.
  MetadataRegistry registry = extract(
      "CREATE TABLE t (a INT, b INT, c INT); ALTER TABLE t DROP COLUMN A; "
      "ALTER TABLE t RENAME COLUMN b TO bb; ALTER TABLE t DROP COLUMN IF EXISTS missing");
  EXPECT_EQ(registry.tables()[0].column_names(), (std::vector<std::string>{"bb", "c"}));
  // Column 0 is now the renamed bb, which must have kept the type b was declared with.
  EXPECT_EQ(registry.get_columns("t")->at(0).data_type, "INT");
}

}  // namespace
}  // namespace ostrel::lineage::metadata
