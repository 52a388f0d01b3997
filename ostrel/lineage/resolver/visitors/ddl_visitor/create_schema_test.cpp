/*
 * Runs CREATE SCHEMA and CREATE DATABASE scripts under several dialects and compares the graph's
 * whole metadata as JSON text, so a missing, extra or reordered entry fails the case. Each case
 * also requires that the statements leave no warnings and no graph nodes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::IsEmpty;
using testing::StatementRun;

TEST(NamespaceRecords, ListDependsOnTheDialectsSchemaLayer) {
  struct Case {
    const char* dialect;
    // Handed to run as its second argument unless empty; this lets nodialect be the name the graph
    // is built with while mysql is named for the SQL.
    const char* grammar;
    const char* sql;
    const char* metadata;
  };
  for (
      const Case& c : {
          // The second statement names shop again, so its record is dropped whole: the character
          // set it carries never reaches the first record.
          Case{"mysql", "",
               "CREATE SCHEMA shop; CREATE DATABASE IF NOT EXISTS `shop` DEFAULT CHARACTER SET "
               "utf8mb4",
               R"({"database_defs":[{"name":"shop","kind":"DATABASE"}]})"},
          Case{"mysql", "",
               "CREATE DATABASE `shop` DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin "
               "COMMENT 'x'",
               R"({"database_defs":[{"name":"shop","kind":"DATABASE","character_set":"utf8mb4",)"
               R"("collate":"utf8mb4_bin","comment":"'x'"}]})"},
          Case{
              "postgres", "",
              "CREATE SCHEMA \"Sales\"; CREATE SCHEMA sales; CREATE DATABASE a WITH OWNER = bob",
              R"({"schema_defs":[{"name":"Sales","kind":"SCHEMA"},{"name":"sales","kind":"SCHEMA"},)"
              R"({"name":"a","kind":"SCHEMA","owner":"bob"}]})"},
          Case{"nodialect", "mysql", "CREATE SCHEMA s",
               R"({"database_defs":[{"name":"s","kind":"DATABASE"}]})"},
      }) {
    StatementRun run(c.dialect);
    if (*c.grammar != '\0') {
      run.run(c.sql, c.grammar);
    } else {
      run.run(c.sql);
    }
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_EQ(run.lineage.metadata.dump(), c.metadata) << c.sql;
    EXPECT_THAT(run.lineage.nodes, IsEmpty()) << c.sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
