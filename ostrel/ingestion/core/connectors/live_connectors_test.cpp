// The PostgreSQL and MySQL connectors against real servers started for the test: the FQN layers
// of each engine, view queries, keys, and a password that needs quoting.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ostrel/ingestion/core/connectors/connector.hpp"
#include "ostrel/ingestion/core/testing/live_servers.hpp"

namespace ostrel::ingestion::core {
namespace {

// Flattens the harvest's collections into one lookup. If two assets had the same FQN the later one
// would replace the earlier, so the tests also check the type where a key and its index could
// clash.
std::map<std::string, std::shared_ptr<catalog::DataAsset>> by_fqn(const Harvest& harvest) {
  std::map<std::string, std::shared_ptr<catalog::DataAsset>> out;
  for (const AssetList* list : harvest.collections()) {
    for (const auto& asset : *list) out[asset->fqn] = asset;
  }
  return out;
}

// One live server for the suite, and the source that reaches its "shop" database.
template <class Server>
class LiveServerTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the suite's first test. An empty reason means that the server
  // started; any other text becomes the skip message.
  static void SetUpTestSuite() { reason_ = server_.start(); }
  static void TearDownTestSuite() { server_.stop(); }
  // A machine that cannot start the server skips the tests instead of failing them, and a skip in
  // SetUp keeps the test body from running.
  void SetUp() override {
    if (!reason_.empty()) GTEST_SKIP() << reason_;
  }
  static SourceConfig source_of(std::string type) {
    return {.type = std::move(type),
            .host = "127.0.0.1",
            .port = server_.port(),
            .database = "shop",
            .username = testing::LIVE_USER,
            .password = testing::LIVE_PASSWORD};
  }
  // Static members of a template exist once for each Server type, so the MariaDB and PostgreSQL
  // suites do not share a server or a reason.
  static inline Server server_;
  static inline std::string reason_;
};

class MariaDbConnectorTest : public LiveServerTest<testing::MariaDbServer> {
 protected:
  SourceConfig source() const { return source_of("mysql"); }
};

TEST_F(MariaDbConnectorTest, ReadsTheDatabaseUnderDatabaseDotName) {
  ASSERT_TRUE(server_.execute(
      "CREATE TABLE customers (id INT PRIMARY KEY, name VARCHAR(20) NOT NULL);"
      "CREATE TABLE orders (id INT PRIMARY KEY, amount DECIMAL(10,2), customer_id INT, "
      "FOREIGN KEY (customer_id) REFERENCES customers(id));"
      "CREATE VIEW v AS SELECT id, amount * 2 AS a2 FROM orders;"));
  // Both names belong to the MySQL family, so the same server must give the same harvest under
  // either one.
  for (const std::string type : {"mysql", "doris"}) {
    SourceConfig config = source();
    config.type = type;
    const Harvest harvest = read_source(config, {.prefix = "crm"});
    const auto assets = by_fqn(harvest);
    EXPECT_EQ(harvest.tables.size(), 2u);
    ASSERT_TRUE(assets.contains("crm::shop.v")) << type;
    const auto& view = static_cast<const catalog::ViewAsset&>(*assets.at("crm::shop.v"));
    // The server stores its own rewriting of the view, with names in backticks, so the test looks
    // for a fragment and not for the text it sent.
    EXPECT_NE(view.view_definition.find("`amount` * 2"), std::string::npos) << view.view_definition;
    // The upper-case start is put together by the connector; the lower-case "select" comes from
    // the server's stored query.
    EXPECT_TRUE(view.ddl->starts_with("CREATE VIEW `v` AS select"));
    ASSERT_EQ(view.columns.size(), 2u);
    const auto& id = static_cast<const catalog::ColumnAsset&>(*assets.at("crm::shop.orders.id"));
    EXPECT_TRUE(id.is_primary_key);
    // This is the full column type with its display width, as the server reports it, not the bare
    // "int" of the CREATE TABLE.
    EXPECT_EQ(id.data_type, "int(11)");
    // Without this flag the loop would pass even if no foreign key had been read at all.
    bool foreign = false;
    for (const auto& constraint : harvest.constraints) {
      const auto& c = static_cast<const catalog::ConstraintAsset&>(*constraint);
      if (c.foreign_key_ref) {
        foreign = true;
        EXPECT_EQ(c.foreign_key_ref->ref_table_fqn, "crm::shop.customers");
      }
    }
    EXPECT_TRUE(foreign);
  }
}

TEST_F(MariaDbConnectorTest, AWrongPasswordFailsWithTheServersTextAndNoSecret) {
  SourceConfig config = source();
  config.password = "wrong-secret";
  try {
    read_source(config, {.prefix = "crm"});
    // Reached only when the read did not throw, which would mean that the wrong password was
    // accepted.
    ADD_FAILURE();
  } catch (const std::exception& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("Access denied"), std::string::npos) << text;
    // Error texts can end up in front of users, so the password that was tried must not appear in
    // them.
    EXPECT_EQ(text.find("wrong-secret"), std::string::npos);
  }
}

class PostgresConnectorTest : public LiveServerTest<testing::PostgresServer> {
 protected:
  SourceConfig source() const { return source_of("postgresql"); }
};

TEST_F(PostgresConnectorTest, ReadsSchemasUnderDatabaseDotSchemaDotName) {
  // The second argument names the database the statements run in, the same one the source reads.
  ASSERT_TRUE(server_.execute(
      "CREATE SCHEMA sales;"
      "CREATE TABLE sales.orders (id INT PRIMARY KEY, amount NUMERIC(10,2) DEFAULT 0);"
      "CREATE INDEX ix_amount ON sales.orders (amount);"
      "CREATE VIEW sales.v AS SELECT id, amount * 2 AS a2 FROM sales.orders;"
      "CREATE MATERIALIZED VIEW sales.mv AS SELECT id FROM sales.orders;"
      "CREATE FUNCTION sales.twice(x INT) RETURNS INT LANGUAGE sql AS 'SELECT x * 2';",
      "shop"));
  const Harvest harvest = read_source(source(), {.prefix = "wh"});
  const auto assets = by_fqn(harvest);
  EXPECT_TRUE(assets.contains("wh::shop"));
  EXPECT_TRUE(assets.contains("wh::shop.sales"));
  // Nothing was created in "public", yet it must be listed: PostgreSQL gives a new database this
  // schema, and schemas are harvested even without tables.
  EXPECT_TRUE(assets.contains("wh::shop.public"));
  ASSERT_TRUE(assets.contains("wh::shop.sales.v"));
  const auto& view = static_cast<const catalog::ViewAsset&>(*assets.at("wh::shop.sales.v"));
  // PostgreSQL prints the view back from its parsed form, so the plain "id" of the statement
  // returns as "orders.id".
  EXPECT_TRUE(view.view_definition.starts_with("SELECT orders.id")) << view.view_definition;
  // The search stops before the number, because PostgreSQL may print the 2 with a cast to numeric.
  EXPECT_NE(view.view_definition.find("orders.amount * "), std::string::npos);
  EXPECT_EQ(*view.ddl, "CREATE VIEW sales.v AS " + view.view_definition);
  ASSERT_TRUE(assets.contains("wh::shop.sales.mv"));
  // Materialized views need a check of their own, since PostgreSQL's information_schema does not
  // list their columns.
  EXPECT_EQ(static_cast<const catalog::TableAsset&>(*assets.at("wh::shop.sales.mv")).columns.size(),
            1u);
  const auto& id = static_cast<const catalog::ColumnAsset&>(*assets.at("wh::shop.sales.orders.id"));
  EXPECT_TRUE(id.is_primary_key);
  // The table never says NOT NULL for this column; it follows from the primary key.
  EXPECT_FALSE(id.is_nullable);
  EXPECT_EQ(harvest.functions.size(), 1u);
  EXPECT_TRUE(assets.contains("wh::shop.sales.orders.ix_amount"));
  // The key and the index PostgreSQL makes for it share a name, never an FQN.
  EXPECT_EQ(assets.at("wh::shop.sales.orders.orders_pkey")->type, catalog::AssetType::CONSTRAINT);
  EXPECT_EQ(assets.at("wh::shop.sales.orders.orders_pkey_index")->type, catalog::AssetType::INDEX);
}

TEST_F(PostgresConnectorTest, AWrongPasswordFails) {
  SourceConfig config = source();
  config.password = "wrong-secret";
  try {
    read_source(config, {.prefix = "wh"});
    ADD_FAILURE();
  } catch (const std::exception& error) {
    const std::string text = error.what();
    // The server's own wording shows that the login was refused, and not that the connection
    // failed for some other reason.
    EXPECT_NE(text.find("password authentication failed"), std::string::npos) << text;
    EXPECT_EQ(text.find("wrong-secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace ostrel::ingestion::core
