/*
 * Runs scripts that create and drop indexes, then compares the "indices" metadata of the columns
 * as JSON text. Comparing text checks the names, their order and the absence of duplicates at
 * once, and "absent" tells a missing key from an empty list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::IsEmpty;
using testing::node_of;
using testing::StatementRun;

// The column's "indices" as JSON text, "absent" without the key.
std::string indices_of(const StatementRun& run, const std::string& fqn) {
  const Json& metadata = node_of(run, fqn).metadata;
  return metadata.contains("indices") ? metadata.at("indices").dump() : "absent";
}

TEST(IndexMetadata, CreateAndDropMaintainTheColumnsLists) {
  struct Case {
    const char* script;
    const char* a;
    const char* b;
    // Defaults to "absent" so that cases which leave table u alone need not mention it.
    const char* u_a = "absent";
  };
  const std::string tables = "CREATE TABLE t (a INT, b INT); CREATE TABLE u (a INT); ";
  // Creating idx_a twice must list it once. Dropping i with "ON t" leaves the index of that name
  // on u, while dropping it without a table clears both.
  for (const Case& c : {
           Case{"CREATE INDEX idx_a ON t (a)", R"(["idx_a"])", "absent"},
           Case{"CREATE INDEX idx_a ON t (a); CREATE INDEX idx_ab ON t (a, b); "
                "CREATE INDEX idx_a ON t (a)",
                R"(["idx_a","idx_ab"])", R"(["idx_ab"])"},
           Case{"CREATE UNIQUE INDEX idx_l ON t (LOWER(b), a DESC)", R"(["idx_l"])",
                R"(["idx_l"])"},
           Case{"CREATE INDEX ON t (A)", "absent", "absent"},
           Case{"CREATE INDEX i ON t (a); CREATE INDEX i ON u (a); DROP INDEX i ON t", "absent",
                "absent", R"(["i"])"},
           Case{"CREATE INDEX i ON t (a); CREATE INDEX i ON u (a); DROP INDEX i", "absent",
                "absent", "absent"},
           Case{"CREATE INDEX i ON t (a); CREATE INDEX j ON t (a); DROP INDEX s.i ON t; "
                "DROP INDEX nothing; DROP TABLE t",
                R"(["j"])", "absent"},
       }) {
    StatementRun run;
    run.run(tables + c.script);
    // Dropping an index that does not exist must pass without a warning.
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.script;
    EXPECT_EQ(indices_of(run, "t.a"), c.a) << c.script;
    EXPECT_EQ(indices_of(run, "t.b"), c.b) << c.script;
    EXPECT_EQ(indices_of(run, "u.a"), c.u_a) << c.script;
  }
}

TEST(IndexMetadata, DropOnABareTableNameAfterUse) {
  StatementRun run;
  // With this set, the bare name t means db.t, so both the CREATE and the DROP have to reach the
  // column db.t.a.
  run.context.default_db = "db";
  run.run(
      "CREATE TABLE t (a INT); CREATE INDEX i ON t (a); CREATE INDEX j ON t (a); DROP INDEX i ON "
      "t");
  EXPECT_EQ(indices_of(run, "db.t.a"), R"(["j"])");
}

TEST(IndexMetadata, UnnamedIndexIsGenerated) {
  StatementRun run("postgres");
  run.run("CREATE TABLE t (a INT); CREATE INDEX ON t (a)");
  // The raw string needs its own delimiter because the text contains a parenthesis followed by a
  // quote, which would end a plain one early.
  EXPECT_EQ(indices_of(run, "t.a"), R"json(["(generated)"])json");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
