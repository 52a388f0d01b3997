/*
 * Pins the built-in dialect table against literals: its size and order, the level lists an entry
 * may have, lookup by name and the exact text of some notes. The first test walks the whole table,
 * while the other two go through get_hierarchy and sample single dialects. A dialect added to or
 * removed from the table needs the expected size changed here too.
 */
#include "ostrel/lineage/metadata/hierarchy.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::metadata {
namespace {

using lineage::CaseFolding;

TEST(DialectHierarchyTest, HoldsTheTwentyEightDialectsInOrder) {
  const auto& table = DIALECT_HIERARCHY();
  ASSERT_EQ(table.size(), 28u);
  EXPECT_EQ(table.front().first, "tsql");
  EXPECT_EQ(table[9].first, "mysql");
  EXPECT_EQ(table.back().first, "duckdb");
  for (const auto& [key, def] : table) {
    const auto& levels = def.levels();
    const bool known_shape = levels == std::vector<std::string>{"database", "schema", "table"} ||
                             levels == std::vector<std::string>{"database", "table"} ||
                             levels == std::vector<std::string>{"schema", "table"};
    EXPECT_TRUE(known_shape) << key;
    // Comparing two booleans checks both directions: sqlite and duckdb must have no datasource
    // name, and every other dialect must have one.
    EXPECT_EQ(def.datasource_display().empty(), key == "sqlite" || key == "duckdb") << key;
  }
}

TEST(DialectHierarchyTest, LooksUpByLowerCasedNameWithoutAliases) {
  for (const char* name : {"Oracle", "ORACLE"}) {
    const DialectHierarchyDef* oracle = get_hierarchy(name);
    ASSERT_NE(oracle, nullptr) << name;
    EXPECT_FALSE(oracle->has_database());
    EXPECT_TRUE(oracle->has_schema());
    EXPECT_EQ(oracle->case_folding(), CaseFolding::UPPER);
    EXPECT_EQ(oracle->display_name("schema"), "schema/user");
    EXPECT_EQ(oracle->display_name("table"), "table");
  }
  const DialectHierarchyDef* mysql = get_hierarchy("mysql");
  ASSERT_NE(mysql, nullptr);
  EXPECT_TRUE(mysql->has_database());
  EXPECT_FALSE(mysql->has_schema());
  EXPECT_EQ(mysql->case_folding(), CaseFolding::INSENSITIVE);
  EXPECT_EQ(mysql->display_name("database"), "database/schema");
  // A level the dialect does not have still gets an answer, its own name back.
  EXPECT_EQ(mysql->display_name("schema"), "schema");
  EXPECT_EQ(get_hierarchy("clickhouse")->case_folding(), CaseFolding::SENSITIVE);
  // Neither a short form such as pg nor a name with a leading space is resolved.
  for (const char* unknown : {"snowflake", "hana", "pg", "", " mysql"}) {
    EXPECT_EQ(get_hierarchy(unknown), nullptr) << unknown;
  }
}

TEST(DialectHierarchyTest, KeepsTheNotesByteForByte) {
  // Hex escapes fix the expected bytes whatever encoding the source is read in. Each run must be
  // followed by a character that is not a hex digit, or the escape would swallow it.
  EXPECT_EQ(get_hierarchy("gaussdb")->notes(),
            "\xe5\x8d\x8e\xe4\xb8\xba\xe4\xba\x91 GaussDB \xe2\x80\x94 PostgreSQL compatible");
  EXPECT_EQ(get_hierarchy("presto")->notes(),
            "catalog identifies the connector (hive/mysql/pg\xe2\x80\xa6); datasource = the Presto "
            "coordinator itself");
  EXPECT_EQ(get_hierarchy("sqlite")->notes(),
            "each file IS a database; ATTACH DATABASE enables multi-file queries");
  EXPECT_EQ(get_hierarchy("tsql")->notes(), "");
}

}  // namespace
}  // namespace ostrel::lineage::metadata
