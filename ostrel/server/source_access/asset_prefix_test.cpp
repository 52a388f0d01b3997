/*
 * Checks the prefix of file and server sources, the way from an upload's stored name back to its
 * original one, and the prefixes that stored assets may begin with.
 */
#include "ostrel/server/source_access/asset_prefix.hpp"

#include <gtest/gtest.h>

namespace ostrel::server::source_access {
namespace {

// Only type and database are filled in, the two fields asset_prefix reads.
catalog::DataSource source(catalog::DataSourceType type, std::string database) {
  catalog::DataSource out;
  out.type = type;
  out.database = std::move(database);
  return out;
}

TEST(AssetPrefix, AFileSourceIsNamedByItsFileAsUploadedAnyOtherByItsDatabase) {
  using T = catalog::DataSourceType;
  struct Case {
    T type;
    std::string database, prefix;
  };
  // "sales.v2_0123abcd.duckdb" shows that the last dot counts. In "sales_2024.db" the dot is at
  // 10, so a tag would start at 2, but the character before it is "a" and not "_". "resync.db" has
  // its dot at 6, too early for any tag.
  const std::vector<Case> cases = {
      {T::SQLITE, "/srv/ostrel/data/uploaded_databases/shop_1a2b3c4d.db", "shop.db"},
      {T::DUCKDB, "uploaded_databases/sales.v2_0123abcd.duckdb", "sales.v2.duckdb"},
      {T::SQLITE, "C:\\ostrel\\data\\uploaded_databases\\shop_1a2b3c4d.sqlite", "shop.sqlite"},
      // Only the server's own uploads carry a tag to take off.
      {T::SQLITE, "/srv/ostrel/data/mine/shop_1a2b3c4d.db", "shop_1a2b3c4d.db"},
      {T::SQLITE, "uploaded_databases/sales_2024.db", "sales_2024.db"},
      {T::SQLITE, "uploaded_databases/shop_1A2B3C4D.db", "shop_1A2B3C4D.db"},
      {T::SQLITE, "resync.db", "resync.db"},
      {T::MYSQL, "shop", "shop"},
      {T::POSTGRESQL, "a/b", "a/b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asset_prefix(source(c.type, c.database)), c.prefix) << c.database;
  }
}

TEST(AssetPrefix, AnUploadsStoredNameLeadsBackToTheNameItWasUploadedUnder) {
  // The tag is a full UUID of which only "9f8e7d6c" enters the name. The stem's own "_2024" has to
  // survive the way back, as just the last tag is taken off.
  const std::string stored =
      stored_upload_name("orders_2024", ".sqlite3", "9f8e7d6c-0000-4000-8000-000000000000");
  EXPECT_EQ(stored, "orders_2024_9f8e7d6c.sqlite3");
  EXPECT_EQ(asset_prefix(source(catalog::DataSourceType::SQLITE,
                                "/data/" + std::string(UPLOAD_FOLDER) + "/" + stored)),
            "orders_2024.sqlite3");
}

TEST(AssetPrefix, StoredAssetsOfAFileSourceMayCarryItsPathAsBefore) {
  // A stem of one letter and a tag of digits only still count as an upload.
  const catalog::DataSource file =
      source(catalog::DataSourceType::SQLITE, "/d/uploaded_databases/a_00000000.db");
  const std::vector<std::string> prefixes = stored_fqn_prefixes(file);
  EXPECT_EQ(prefixes,
            (std::vector<std::string>{"a.db::", "/d/uploaded_databases/a_00000000.db::"}));
  EXPECT_TRUE(starts_with_any("a.db::main.t", prefixes));
  EXPECT_TRUE(starts_with_any("/d/uploaded_databases/a_00000000.db::main.t", prefixes));
  // The "::" at the end of each prefix keeps "a.db" from matching a longer name such as "a.dbx".
  EXPECT_FALSE(starts_with_any("a.dbx::main.t", prefixes));
  // For a server source prefix and database are the same, so a single entry is expected.
  EXPECT_EQ(stored_fqn_prefixes(source(catalog::DataSourceType::MYSQL, "shop")),
            (std::vector<std::string>{"shop::"}));
}

}  // namespace
}  // namespace ostrel::server::source_access
