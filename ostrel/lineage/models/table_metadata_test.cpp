/*
 * Tests the names built for a table, the JSON forms with their validation, and the registry's
 * search. Most registry tests file two or three tables that share some keys, then ask with more or
 * fewer qualifiers. Results are compared by address with the entries of tables(), which shows
 * which record was found and that it is the stored one and not a copy.
 */
#include "ostrel/lineage/models/table_metadata.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"

namespace ostrel::lineage {
namespace {

using test_support::failed_fields;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The arguments run from the outer layer to the inner one, with the data source last, whereas
// find_table takes the table first and then schema and database.
TableMeta table(const char* database, const char* schema, const char* name,
                const char* datasource = "") {
  return {.datasource = datasource, .database = database, .schema_name = schema, .table = name};
}

TEST(TableMeta, PathAndFqnLeaveOutEmptyLayers) {
  struct Case {
    TableMeta meta;
    const char* path;
    const char* fqn;
  };
  // The last row has a data source and nothing else: its path is empty, yet the "::" stays.
  const Case cases[] = {
      {table("", "", "t"), "t", "t"},
      {table("", "", "t", "ds"), "t", "ds::t"},
      {table("db1", "", "t"), "db1.t", "db1.t"},
      {table("", "public", "orders", "pg1"), "public.orders", "pg1::public.orders"},
      {table("b", "s", "t", "d"), "b.s.t", "d::b.s.t"},
      {table("", "", "", "ds"), "", "ds::"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.meta.path(), c.path);
    EXPECT_EQ(c.meta.fqn(), c.fqn);
  }
}

TEST(TableMeta, JsonAcceptsSchemaAliasAndRoundTrips) {
  // The second column gives only its name, so the checks on it below show the defaults.
  TableMeta meta = TableMeta::from_json(Json::parse(R"({
      "schema": "sales", "table": "v_orders", "object_type": "VIEW",
      "view_definition": "SELECT 1", "tags": ["pii"],
      "columns": [{"name": "id", "data_type": "INT", "is_primary_key": true, "ordinal": 1},
                  {"name": "note"}]})"));
  EXPECT_EQ(meta.schema_name, "sales");
  EXPECT_EQ(meta.object_type, ObjectType::VIEW);
  EXPECT_THAT(meta.column_names(), ElementsAre("id", "note"));
  EXPECT_TRUE(meta.columns[1].is_nullable);
  EXPECT_FALSE(meta.columns[1].is_primary_key);
  EXPECT_EQ(meta.columns[1].ordinal, 0);

  Json form = meta.to_json();
  // Comparing the dumped text fixes the order of the members as well as their values.
  EXPECT_EQ(form.dump(),
            R"({"datasource":"","database":"","schema_name":"sales","table":"v_orders",)"
            R"("object_type":"VIEW","view_definition":"SELECT 1","comment":"","columns":[)"
            R"({"name":"id","data_type":"INT","is_nullable":true,"is_primary_key":true,)"
            R"("is_foreign_key":false,"references":"","comment":"","ordinal":1},)"
            R"({"name":"note","data_type":"","is_nullable":true,"is_primary_key":false,)"
            R"("is_foreign_key":false,"references":"","comment":"","ordinal":0}],"tags":["pii"]})");
  // The form written here uses "schema_name" while the input above used "schema", so between them
  // both spellings are read.
  EXPECT_EQ(TableMeta::from_json(form).to_json(), form);
  EXPECT_EQ(meta.to_json(true)["schema"], "sales");
  EXPECT_TRUE(TableMeta{.table = "t"}.column_names().empty());
}

TEST(TableMeta, ValidationNamesEveryOffendingField) {
  // One call has to report all the faults, not just the first. Positions count from 0: the second
  // column lacks its name, giving "columns.1.name", and the third is a number and no object,
  // giving "columns.2".
  EXPECT_THAT(
      failed_fields([] {
        TableMeta::from_json(Json::parse(
            R"({"object_type": "PROCEDURE", "columns": [{"name": "a"}, {"data_type": "x"}, 3],
                        "tags": ["ok", 1]})"));
      }),
      UnorderedElementsAre("table", "object_type", "columns.1.name", "columns.2", "tags.1"));
  // Folding names are matched in lower case, so "LOWER" is refused, although object types are
  // written in upper case.
  EXPECT_THAT(failed_fields([] {
                MetadataRegistry::from_json(
                    Json::parse(R"({"tables": [{"table": "t"}, {}], "case_folding": "LOWER"})"));
              }),
              UnorderedElementsAre("tables.1.table", "case_folding"));
}

TEST(MetadataRegistry, EmptyRegistryFindsNothing) {
  MetadataRegistry registry;
  EXPECT_EQ(registry.case_folding(), CaseFolding::LOWER);
  EXPECT_EQ(registry.find_table("t"), nullptr);
  EXPECT_EQ(registry.find_table(""), nullptr);
  EXPECT_EQ(registry.get_columns("t", "s", "b", "d"), nullptr);
}

TEST(MetadataRegistry, LookupFallsBackToLessQualifiedKeys) {
  // Both tables claim the bare key "orders" and the later one keeps it; their schema and full path
  // keys stay apart.
  MetadataRegistry registry({table("db1", "s1", "orders"), table("db2", "s2", "orders")});
  // These pointers hold for the whole test because no table is added after this.
  const TableMeta* first = &registry.tables()[0];
  const TableMeta* second = &registry.tables()[1];
  EXPECT_EQ(registry.find_table("orders"), second);
  EXPECT_EQ(registry.find_table("orders", "s1"), first);
  EXPECT_EQ(registry.find_table("orders", "s3"), second);       // bare-name fallback
  EXPECT_EQ(registry.find_table("orders", "", "db1"), second);  // db1.orders is no key
  EXPECT_EQ(registry.find_table("orders", "s1", "db1"), first);
  // The candidates db1.s2.orders and db1.orders both miss before s2.orders matches, so a wrong
  // database does not rule the table out.
  EXPECT_EQ(registry.find_table("orders", "s2", "db1"), second);  // through s2.orders
  EXPECT_EQ(registry.find_table("missing", "s1", "db1"), nullptr);
}

TEST(MetadataRegistry, DatabaseWithoutSchemaIsFiledAsDatabaseDotTable) {
  // With no schema the keys are "db1.t" and "db2.t", and the bare "t" goes to the second table.
  MetadataRegistry registry({table("db1", "", "t"), table("db2", "", "t")});
  EXPECT_EQ(registry.find_table("t", "", "db1"), &registry.tables()[0]);
  EXPECT_EQ(registry.find_table("t", "", "db2"), &registry.tables()[1]);
  EXPECT_EQ(registry.find_table("t"), &registry.tables()[1]);
}

TEST(MetadataRegistry, DataSourceKeysComeFirstAndFallBackToPlainKeys) {
  // The first two tables differ only in their data source, so "public.t" and "t" both lead to the
  // second.
  MetadataRegistry registry({table("", "public", "t", "pg1"), table("", "public", "t", "pg2"),
                             table("", "other", "u", "pg1")});
  EXPECT_EQ(registry.find_table("t", "public", "", "pg1"), &registry.tables()[0]);
  // Folding covers the whole key, the data source included.
  EXPECT_EQ(registry.find_table("t", "public", "", "PG1"), &registry.tables()[0]);
  EXPECT_EQ(registry.find_table("t", "", "", "pg1"), &registry.tables()[1]);  // pg1::t is no key
  // Nothing is filed under "elsewhere::", so the search goes on to the plain "public.t", which the
  // second table holds.
  EXPECT_EQ(registry.find_table("t", "public", "", "elsewhere"), &registry.tables()[1]);
  EXPECT_EQ(registry.find_table("t", "", "", "elsewhere"), &registry.tables()[1]);
  // The table is found by its bare name although it belongs to another data source than the one
  // asked for.
  EXPECT_EQ(registry.find_table("u", "", "", "pg2"), &registry.tables()[2]);
}

TEST(MetadataRegistry, FoldingAppliesToStoredAndLookedUpKeys) {
  const std::vector<TableMeta> tables = {table("", "Sales", "Orders", "Ds")};
  MetadataRegistry lower(tables);
  EXPECT_NE(lower.find_table("orders", "sales"), nullptr);
  EXPECT_NE(lower.find_table("ORDERS", "SALES"), nullptr);
  EXPECT_NE(lower.find_table("ORDERS", "SALES", "", "ds"), nullptr);

  MetadataRegistry sensitive(tables, CaseFolding::SENSITIVE);
  EXPECT_NE(sensitive.find_table("Orders", "Sales"), nullptr);
  // Falling back to the bare name does not help here, as "orders" and "Orders" are different keys
  // without folding.
  EXPECT_EQ(sensitive.find_table("orders", "sales"), nullptr);
  EXPECT_EQ(sensitive.find_table("ORDERS"), nullptr);

  MetadataRegistry upper(tables, CaseFolding::UPPER);
  EXPECT_NE(upper.find_table("orders", "sales", "", "ds"), nullptr);
  EXPECT_NE(upper.find_table("oRdErS"), nullptr);

  // Upper-casing turns "ß" into "SS", so the key grows from six letters to seven; a folding that
  // maps letter by letter would miss it.
  MetadataRegistry unicode({table("", "", "Straße")}, CaseFolding::UPPER);
  EXPECT_NE(unicode.find_table("STRASSE"), nullptr);
}

TEST(MetadataRegistry, NoneDiffersFromAnEmptyColumnList) {
  TableMeta with_columns = table("", "s", "a");
  with_columns.columns = {{.name = "x"}, {.name = "y"}};
  // The registry gets a copy of with_columns, so the change made further down shows in the
  // registry and not in this local record.
  MetadataRegistry registry({with_columns, table("", "s", "empty")});

  const std::vector<ColumnMeta>* empty = registry.get_columns("empty", "s");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(registry.get_columns("absent"), nullptr);

  // The bare name is enough to reach the table filed with schema "s".
  std::vector<ColumnMeta>* columns = registry.get_columns("a");
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns, &registry.tables()[0].columns);  // the record's own list
  columns->push_back({.name = "z"});
  EXPECT_THAT(registry.tables()[0].column_names(), ElementsAre("x", "y", "z"));
}

TEST(MetadataRegistry, LaterRecordsWinSharedKeys) {
  // Equal records are both kept in tables(); only the index prefers the later one.
  MetadataRegistry registry({table("b", "s", "t", "d"), table("b", "s", "t", "d")});
  EXPECT_EQ(registry.tables().size(), 2u);
  EXPECT_EQ(registry.find_table("t", "s", "b", "d"), &registry.tables()[1]);
  EXPECT_EQ(registry.find_table("t"), &registry.tables()[1]);

  // Adding may move the stored records, so the checks below take fresh addresses from tables().
  // The new table takes over "t" and adds "x.t", while the keys that name schema "s" still lead to
  // position 1.
  registry.add_table(table("", "x", "t"));
  ASSERT_EQ(registry.tables().size(), 3u);
  EXPECT_EQ(registry.find_table("t"), &registry.tables()[2]);
  EXPECT_EQ(registry.find_table("t", "x"), &registry.tables()[2]);
  EXPECT_EQ(registry.find_table("t", "s", "b", "d"), &registry.tables()[1]);
}

TEST(MetadataRegistry, JsonFormHoldsTablesAndFoldingOnly) {
  MetadataRegistry registry({table("", "s", "t")}, CaseFolding::UPPER);
  Json form = registry.to_json();
  // Listing the keys in order would reveal any further member, such as the index, in the written
  // form.
  std::vector<std::string> keys;
  for (const auto& item : form.items()) keys.push_back(item.key());
  EXPECT_THAT(keys, ElementsAre("tables", "case_folding"));
  EXPECT_EQ(form["case_folding"], "upper");
  EXPECT_EQ(registry.to_json(true)["tables"][0]["schema"], "s");

  MetadataRegistry back = MetadataRegistry::from_json(form);
  EXPECT_EQ(back.case_folding(), CaseFolding::UPPER);
  EXPECT_NE(back.find_table("T", "S"), nullptr);  // indexed right after construction
  EXPECT_EQ(back.to_json(), form);

  // With no folding given, lower case applies, so "Sales" and "Orders" are found by their
  // lower-case names.
  MetadataRegistry defaults = MetadataRegistry::from_json(
      Json::parse(R"({"tables": [{"schema": "Sales", "table": "Orders"}]})"));
  EXPECT_EQ(defaults.case_folding(), CaseFolding::LOWER);
  EXPECT_NE(defaults.find_table("orders", "sales"), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage
