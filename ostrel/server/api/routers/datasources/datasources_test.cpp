// The data-source routes over HTTP with the real stores: records without secrets, who may write,
// connection tests, synchronisation outcomes and database uploads.
#include "ostrel/server/api/routers/datasources/datasources.hpp"

#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "ostrel/server/api/routers/auth/auth.hpp"
#include "ostrel/server/api/routers/ingestion_support/background_tasks.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/ingestion_support/testing/ingestion_server.hpp"
#include "ostrel/server/api/routers/per_user_quota.hpp"
#include "ostrel/server/testing/peers.hpp"
#include "ostrel/server/testing/raw_client.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"

namespace ostrel::server::api::routers::datasources {
namespace {

namespace fs = std::filesystem;
using ingestion::core::IngestionConfig;
using ingestion::core::IngestionResult;
using ingestion_support::testing::DataDirEnvironment;

// The file is created when it does not exist, and one call may hold several statements separated
// by semicolons. A failed ASSERT returns from this helper only, so the calling test goes on to its
// next line.
void run_sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_close(db);
}

// Fixture for the route tests: requests go over HTTP to routers that use the real data-source and
// asset stores, while the harvest itself can be replaced for one test through workflow_. The
// accounts viewer_, editor_ and admin_ and the call() helper come from the base class.
class DataSourceRoutes : public ingestion_support::testing::IngestionServer {
 protected:
  // The runner captures this, so it reads workflow_ at the moment of each sync and not when the
  // router is built. A test may therefore change the harvest between two requests.
  std::vector<routing::Router> routers() override {
    DataSourceRouteOptions options;
    // Small enough for a test to cross with a body built in memory: 2'500'000 bytes of content
    // pass and 3'000'001 are refused.
    options.max_upload_bytes = 3'000'000;
    options.run_workflow = [this](const IngestionConfig& config) {
      // Recorded before the harvest runs, so the configuration of a harvest that fails or throws
      // is kept too.
      seen_configs_.push_back(config);
      // With no replacement set, the sync runs the real workflow on the data directory, which is
      // what the resync tests rely on.
      if (workflow_) return workflow_(config);
      return ingestion::core::default_workflow_runner(runtime::data_dir)(config);
    };
    // The asset routes too: assets people register beside the harvested ones.
    return {datasources::router(options), auth::router()};
  }

  // Registers a source and returns its id. EXPECT is used because ASSERT cannot return from a
  // function that yields a value. The HTTP status alone does not prove success, since these routes
  // also put error codes in the body; a reply without an id then fails at the conversion to a
  // string.
  std::string create(const Json& body, const ingestion_support::testing::Account& who) {
    auto res = call("POST", "/api/v1/datasources", who, body);
    EXPECT_EQ(res->status, 200) << res->body;
    return body_of(res)["data"]["id"].get<std::string>();
  }

  static Json body_of(const httplib::Result& res) { return Json::parse(res->body); }

  // The harvest a test wants in place of the real one; empty means the real one. Set it before the
  // request that triggers the sync, and let background runs finish before setting it again.
  std::function<IngestionResult(const IngestionConfig&)> workflow_;
  // One entry for each run of the workflow, in order, so back() is the configuration of the latest
  // sync. A sync refused before its harvest adds none.
  std::vector<IngestionConfig> seen_configs_;
};

// The password has a field of its own, while the service-account key sits inside connection_params
// among settings that may be shown. The two have to be withheld in different ways, so both are
// followed here.
TEST_F(DataSourceRoutes, RepliesNeverCarryPasswordsOrServiceAccountKeys) {
  const std::string id =
      create({{"name", "wh"},
              {"type", "bigquery"},
              {"database", "proj-1"},
              {"password", "hunter2-secret"},
              {"connection_params", {{"service_account_info", "KEY-MATERIAL"}, {"region", "eu"}}}},
             editor_);
  for (const std::string& path :
       {std::string("/api/v1/datasources"), "/api/v1/datasources/" + id}) {
    auto res = call("GET", path, viewer_);
    ASSERT_EQ(res->status, 200);
    // The raw text is searched, not a parsed field, so a secret would be found at whatever depth
    // it appeared. The field names must be missing as well as their values.
    EXPECT_EQ(res->body.find("hunter2"), std::string::npos);
    EXPECT_EQ(res->body.find("KEY-MATERIAL"), std::string::npos);
    EXPECT_EQ(res->body.find("service_account_info"), std::string::npos);
    EXPECT_EQ(res->body.find("password"), std::string::npos);
  }
  // Sending back what a reply showed keeps the stored key; a new key replaces it.
  auto res = call("PUT", "/api/v1/datasources/" + id, editor_,
                  {{"connection_params", {{"region", "us"}}}});
  // The stored parameters are merged with the request: region changes from "eu" to "us" although
  // the key was not sent. The reply cannot show whether the key survived, which is why the store
  // is asked next.
  EXPECT_EQ(body_of(res)["data"]["connection_params"], Json({{"region", "us"}}));
  auto stored = storage::get_datasource_store().get_datasource(id);
  EXPECT_EQ(stored->connection_params["service_account_info"], "KEY-MATERIAL");
  // Creation gives version 1 and the one change above makes it 2.
  EXPECT_EQ(stored->version, 2);
  call("PUT", "/api/v1/datasources/" + id, editor_,
       {{"connection_params", {{"service_account_info", "NEW"}}}});
  EXPECT_EQ(
      storage::get_datasource_store().get_datasource(id)->connection_params["service_account_info"],
      "NEW");
}

TEST_F(DataSourceRoutes, ViewersReadAndEditorsWrite) {
  // An empty database name is accepted for SQLite, so this source needs no file on disk.
  const Json body = {{"name", "n"}, {"type", "sqlite"}, {"database", ""}};
  EXPECT_EQ(call("POST", "/api/v1/datasources", viewer_, body)->status, 403);
  const std::string id = create(body, editor_);
  const Json created = body_of(call("GET", "/api/v1/datasources/" + id, viewer_))["data"];
  // A new source has not been tested or synchronised, so nothing is known yet about its
  // connection.
  EXPECT_EQ(created["status"], "unknown");
  EXPECT_EQ(created["created_by"], editor_.id);
  EXPECT_EQ(created["version"], 1);
  EXPECT_EQ(call("PUT", "/api/v1/datasources/" + id, viewer_, {{"name", "x"}})->status, 403);
  EXPECT_EQ(call("DELETE", "/api/v1/datasources/" + id, viewer_)->status, 403);
  EXPECT_EQ(call("POST", "/api/v1/datasources/" + id + "/sync", viewer_)->status, 403);
  EXPECT_EQ(call("POST", "/api/v1/datasources/" + id + "/test", viewer_)->status, 403);
  // An empty change writes nothing.
  EXPECT_EQ(
      body_of(call("PUT", "/api/v1/datasources/" + id, editor_, Json::object()))["data"]["version"],
      1);
  // Deleting takes what changing takes: an editor may.
  auto deleted = body_of(call("DELETE", "/api/v1/datasources/" + id, editor_));
  EXPECT_EQ(deleted["message"], "Data source deleted successfully");
  // The second deletion finds no record. The outcome is read from the code in the JSON body, as
  // with the other errors these routes report there.
  auto again = body_of(call("DELETE", "/api/v1/datasources/" + id, admin_));
  EXPECT_EQ(again["code"], 404);
  EXPECT_EQ(again["message"], "Data source not found");
  // The filter takes the API's own spelling, "postgres". The name "postgresql", which the
  // connector mapping uses, is refused as an invalid parameter instead of giving an empty list.
  EXPECT_EQ(call("GET", "/api/v1/datasources?type=postgresql", viewer_)->status, 422);
  EXPECT_EQ(call("GET", "/api/v1/datasources?type=postgres", viewer_)->status, 200);
}

TEST_F(DataSourceRoutes, ViewersSeeAFileSourceByItsNameNotItsPath) {
  const std::string id = create(
      {{"name", "filed"}, {"type", "sqlite"}, {"database", "uploaded_databases/sales_2024.db"}},
      editor_);
  // Reads the database field as one account sees it, from the list and from the single record, and
  // requires both to agree. A path hidden in only one of the two replies would fail here.
  const auto database_as = [&](const ingestion_support::testing::Account& who) {
    std::string listed;
    const Json reply = body_of(call("GET", "/api/v1/datasources?search=filed", who));
    for (const Json& source : reply["data"]) {
      // The search may return other sources as well, so the record is picked by its id.
      if (source["id"] == id) listed = source["database"];
    }
    EXPECT_FALSE(listed.empty()) << reply.dump();
    EXPECT_EQ(body_of(call("GET", "/api/v1/datasources/" + id, who))["data"]["database"], listed);
    return listed;
  };
  // The viewer gets the last path component unchanged: "_2024" stays, unlike the eight-character
  // suffix of "fresh_0123abcd.db" in a later test, which is left out of the shown name.
  EXPECT_EQ(database_as(viewer_), "sales_2024.db");
  EXPECT_EQ(database_as(editor_), "uploaded_databases/sales_2024.db");
}

TEST_F(DataSourceRoutes, AResyncKeepsOwnersGrantsAndVersionsAndDropsWhatTheSourceLost) {
  // The source names the file as plain "resync.db": a relative database path is resolved against
  // the data directory.
  const fs::path file = DataDirEnvironment::path() / "resync.db";
  run_sql(file, "CREATE TABLE kept (id INT); CREATE TABLE dropped (id INT);");
  const std::string id =
      create({{"name", "rs"}, {"type", "sqlite"}, {"database", "resync.db"}}, editor_);
  const std::string sync = "/api/v1/datasources/" + id + "/sync";
  ASSERT_TRUE(body_of(call("POST", sync, editor_))["success"]);
  storage::AssetStore& assets = storage::get_asset_store();
  // Finds a table's full name after a sync, or returns an empty string. The name search is
  // narrowed to an exact name under the prefix "resync.db::", so tables of other sources in the
  // shared store do not count.
  auto table_named = [&assets](const std::string& name) {
    for (const auto& asset : assets.list_assets(
             {.asset_type = catalog::AssetType::TABLE, .search = name, .limit = -1})) {
      if (asset->fqn.starts_with("resync.db::") && asset->name == name) return asset->fqn;
    }
    return std::string();
  };
  const std::string kept = table_named("kept");
  const std::string dropped = table_named("dropped");
  ASSERT_FALSE(kept.empty());
  ASSERT_FALSE(dropped.empty());
  // The owner and the deny grant are set by people in the server's own store. The harvested file
  // knows nothing of them, so a resync that replaced the asset outright would lose them.
  assets.set_asset_owner(kept, editor_.id);
  assets.set_asset_permission({.permission_id = "deny-viewer",
                               .user_id = viewer_.id,
                               .asset_fqn = kept,
                               .permissions = {catalog::Permission::ASSET_READ},
                               .is_deny = true});
  // Taken after the owner and the grant are set, so a higher number later can only come from the
  // resync.
  const std::int64_t version = assets.get_asset(kept)->version;

  // One table disappears and the other gains a column, so a single resync has to remove one asset
  // and update another in place.
  run_sql(file, "DROP TABLE dropped; ALTER TABLE kept ADD COLUMN note TEXT;");
  ASSERT_TRUE(body_of(call("POST", sync, editor_))["success"]);
  const storage::AssetPtr again = assets.get_asset(kept);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->owner_id, editor_.id);
  // Only growth is required; how many versions one resync adds is left open.
  EXPECT_GT(again->version, version);
  const auto grant = assets.get_asset_permissions(viewer_.id, kept);
  ASSERT_TRUE(grant);
  EXPECT_TRUE(grant->is_deny);
  EXPECT_FALSE(assets.asset_exists(dropped));
  // A column's full name is its table's name, a dot and the column name. Comparing the whole list
  // shows that the new column was added, the old one kept and neither doubled.
  EXPECT_EQ(assets.get_columns_for_table(kept),
            (std::vector<std::string>{kept + ".id", kept + ".note"}));
}

// The description, tags and custom properties set here are not in the SQLite file, so the harvest
// brings no value for them. That absence must not be taken as an order to clear them.
TEST_F(DataSourceRoutes, AResyncKeepsWhatUsersCuratedAndTheSourceDoesNotProvide) {
  const fs::path file = DataDirEnvironment::path() / "curated.db";
  run_sql(file, "CREATE TABLE orders (id INT);");
  const std::string id =
      create({{"name", "cu"}, {"type", "sqlite"}, {"database", "curated.db"}}, editor_);
  const std::string sync = "/api/v1/datasources/" + id + "/sync";
  ASSERT_TRUE(body_of(call("POST", sync, editor_))["success"]);
  storage::AssetStore& assets = storage::get_asset_store();
  std::vector<storage::AssetPtr> curated;
  // This takes everything stored under the source's prefix and not just the table, so the rule is
  // checked for each kind of asset the harvest produced.
  for (auto& asset : assets.list_assets({.search = "curated.db::", .limit = -1})) {
    asset->description = "curated " + asset->name;
    asset->tags = {"pii", "gold"};
    asset->custom_properties = Json{{"steward", "ops"}};
    assets.update_asset(*asset);
    curated.push_back(std::move(asset));
  }
  // Keeps the comparison at the end from passing on an empty or nearly empty list.
  ASSERT_GE(curated.size(), 2U);
  // One a person registered under the source's name: no harvest has it, and none takes it away.
  const Json made = body_of(call("POST", "/api/v1/auth/assets", editor_,
                                 {{"id", "kpi-id"},
                                  {"type", "table"},
                                  {"name", "kpi"},
                                  {"fqn", "curated.db::main.kpi"},
                                  {"description", "hand made"}}));
  ASSERT_TRUE(made["success"]) << made;

  // Several runs, because a value could survive the first resync and be lost in a later one that
  // starts from the merged record.
  for (int run = 0; run < 3; ++run) ASSERT_TRUE(body_of(call("POST", sync, editor_))["success"]);
  const storage::AssetPtr kpi = assets.get_asset("curated.db::main.kpi");
  ASSERT_TRUE(kpi);
  EXPECT_EQ(kpi->description, "hand made");
  for (const storage::AssetPtr& before : curated) {
    const storage::AssetPtr after = assets.get_asset(before->fqn);
    ASSERT_TRUE(after) << before->fqn;
    EXPECT_EQ(after->description, "curated " + before->name);
    EXPECT_EQ(after->tags, (std::vector<std::string>{"pii", "gold"}));
    EXPECT_EQ(after->custom_properties, (Json{{"steward", "ops"}}));
  }
}

// The id "x" belongs to no source. The caller has to be refused before the record is looked up, or
// these paths would answer that nothing was found.
TEST_F(DataSourceRoutes, EveryRouteRefusesBadTokensAndDisabledAccounts) {
  for (const auto& [method, path] :
       std::vector<std::pair<std::string, std::string>>{{"GET", "/api/v1/datasources"},
                                                        {"GET", "/api/v1/datasources/x"},
                                                        {"POST", "/api/v1/datasources"},
                                                        {"PUT", "/api/v1/datasources/x"},
                                                        {"DELETE", "/api/v1/datasources/x"},
                                                        {"POST", "/api/v1/datasources/test"},
                                                        {"POST", "/api/v1/datasources/x/test"},
                                                        {"POST", "/api/v1/datasources/x/sync"},
                                                        {"POST", "/api/v1/datasources/upload"}}) {
    expect_refusals(method, path);
  }
}

TEST_F(DataSourceRoutes, ConnectionTestsByEngine) {
  // 4096 bytes of one letter make a file that exists and can be opened but has no SQLite header.
  // Without a password that is reported as not a database; with one, the password is named as a
  // possible cause, because the two cannot be told apart.
  const fs::path junk = DataDirEnvironment::path() / "junk.db";
  std::ofstream(junk) << std::string(4096, 'x');
  // The asset store's file under a name of no store of the server's.
  const fs::path assets_file = storage::get_asset_store().db_path();
  // A link left by an earlier run has to go first, since creating a hard link over an existing
  // name throws.
  fs::remove(DataDirEnvironment::path() / "catalogue_copy.db");
  // The link has a harmless name but is the same file as the asset store. Its name passes the path
  // check, so it has to be recognised by the identity of the file, and the refusal carries a
  // different message.
  fs::create_hard_link(assets_file, DataDirEnvironment::path() / "catalogue_copy.db");
  // An empty message means that the text is not compared, for failures whose wording comes from a
  // driver or the system.
  struct Case {
    Json body;
    bool success;
    std::string message;
  };
  // The rows cover working connections, paths that leave the data directory, engines that cannot
  // be tested, the server's own files and control characters in fields. The path
  // "x/../ostrel_kuzu.db" has to be reduced to "ostrel_kuzu.db" before its name is compared, or
  // the detour would hide a store of the server.
  const std::vector<Case> cases = {
      {{{"type", "sqlite"}, {"database", ""}}, true, "SQLite connection successful"},
      {{{"type", "sqlite"}, {"database", ":memory:"}}, true, "SQLite connection successful"},
      {{{"type", "sqlite"}, {"database", "/etc/passwd"}}, false, "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", "../x.db"}}, false, "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", "nodir/x.db"}}, false, "Directory does not exist: nodir"},
      {{{"type", "sqlite"}, {"database", "junk.db"}, {"password", "pw"}},
       false,
       "Invalid password or not an encrypted database"},
      {{{"type", "sqlite"}, {"database", "junk.db"}}, false, "file is not a database"},
      {{{"type", "oracle"}, {"database", "orcl"}},
       false,
       "oracle: not tested (no connection test for this engine)"},
      {{{"type", "oceanbase_oracle"}, {"database", "x"}},
       false,
       "oceanbase_oracle: not tested (no connection test for this engine)"},
      {{{"type", "duckdb"}, {"database", ""}},
       false,
       "Driver not installed. Please install: a server build with 'DuckDB (built-in)'"},
      {{{"type", "postgres"}, {"host", "127.0.0.1"}, {"port", 1}, {"database", "x"}}, false, ""},
      // The server's own stores and key files are no data source.
      {{{"type", "sqlite"}, {"database", "ostrel.db"}}, false, "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", "ostrel.db-wal"}},
       false,
       "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", "x/../ostrel_kuzu.db"}},
       false,
       "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", ".encryption_key"}},
       false,
       "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", "ostrel_assets.db"}},
       false,
       "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", "catalogue_copy.db"}},
       false,
       "The server's own files are no data source"},
      // A line break would end a line of the protocol the field is written into.
      {{{"type", "clickhouse"}, {"host", "127.0.0.1"}, {"database", "x\r\nX-Injected: yes"}},
       false,
       "Connection fields may not contain line breaks or NUL characters"},
      {{{"type", "mysql"}, {"host", "127.0.0.1"}, {"username", "a\nb"}, {"database", "x"}},
       false,
       "Connection fields may not contain line breaks or NUL characters"},
      {{{"type", "postgres"},
        {"host", "127.0.0.1"},
        {"database", "x"},
        {"connection_params", {{"options", "a\rb"}}}},
       false,
       "Connection fields may not contain line breaks or NUL characters"},
  };
  for (const Case& c : cases) {
    auto res = call("POST", "/api/v1/datasources/test", editor_, c.body);
    // A connection that fails its test is still a request that was answered: HTTP says 200, and
    // the body carries success and a code of 0 or 400.
    ASSERT_EQ(res->status, 200) << res->body;
    const Json reply = body_of(res);
    EXPECT_EQ(reply["success"], c.success) << c.body;
    EXPECT_EQ(reply["code"], c.success ? 0 : 400) << c.body;
    if (!c.message.empty()) {
      EXPECT_EQ(reply["message"], c.message) << c.body;
    }
    // The latency is present in refused results too, so a client can read it without checking for
    // success first.
    EXPECT_TRUE(reply["data"]["latency_ms"].is_number());
  }
  EXPECT_FALSE(fs::exists(DataDirEnvironment::path() / "x.db"));
  // An unknown kind gives a fixed word instead of an exception.
  EXPECT_EQ(get_driver_name("nonesuch"), "unknown");
}

// What a connection test refuses before it opens anything is refused when a source is made or
// changed too, so no stored source holds it.
TEST_F(DataSourceRoutes, CreatingOrChangingASourceRefusesWhatItsTestRefuses) {
  struct Case {
    Json fields;
    std::string message;
  };
  // The length 6 is passed because a string built from the literal alone would end at the NUL and
  // become the harmless name "a". The six characters are a, NUL, b, the dot, d and b.
  const std::vector<Case> cases = {
      {{{"type", "sqlite"}, {"database", "/etc/passwd"}}, "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", "../x.db"}}, "Path outside the data directory"},
      {{{"type", "sqlite"}, {"database", std::string("a\0b.db", 6)}},
       "Connection fields may not contain line breaks or NUL characters"},
      {{{"type", "mysql"}, {"host", "h\nINFO"}, {"database", "d"}},
       "Connection fields may not contain line breaks or NUL characters"},
      {{{"type", "postgres"}, {"host", "h"}, {"database", "d"}, {"password", "p\r"}},
       "Connection fields may not contain line breaks or NUL characters"},
  };
  // Counted first, because other tests may have left sources in the same store. An equal count
  // afterwards shows that the refused requests stored nothing.
  const std::size_t stored = storage::get_datasource_store().list_datasources({.limit = -1}).size();
  for (const Case& c : cases) {
    Json body = c.fields;
    body["name"] = "refused";
    const Json made = body_of(call("POST", "/api/v1/datasources", editor_, body));
    EXPECT_EQ(made["code"], 400) << c.fields.dump() << " " << made.dump();
    EXPECT_EQ(made["message"], c.message) << c.fields.dump();
  }
  EXPECT_EQ(storage::get_datasource_store().list_datasources({.limit = -1}).size(), stored);

  // A valid source is needed to reach the check on changes. After the refused change its database
  // must still read as empty, so the check has to come before the write.
  const std::string id = create({{"name", "fine"}, {"type", "sqlite"}, {"database", ""}}, editor_);
  const Json changed =
      body_of(call("PUT", "/api/v1/datasources/" + id, editor_, {{"database", "/etc/passwd"}}));
  EXPECT_EQ(changed["message"], "Path outside the data directory") << changed.dump();
  EXPECT_EQ(body_of(call("GET", "/api/v1/datasources/" + id, editor_))["data"]["database"], "");
}

TEST_F(DataSourceRoutes, TheClickHouseTestQuotesItsParametersAndShowsOnlyTheErrorClass) {
  httplib::Server fake;
  // The handler runs on the fake server's threads while the test reads and clears the same list.
  std::mutex seen_mutex;
  std::vector<std::pair<std::string, std::string>> seen;  // query parameters, key header
  fake.Post("/", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(seen_mutex);
    seen.emplace_back(req.get_param_value("user") + "|" + req.get_param_value("database"),
                      req.get_header_value("X-ClickHouse-Key"));
    // The database name "down" chooses the failing answer. Its body holds text that must not reach
    // the caller, who is told the HTTP status alone.
    res.status = req.get_param_value("database") == "down" ? 500 : 200;
    res.set_content(res.status == 200 ? "1\n" : "Code: 81. remote-only text", "text/plain");
  });
  // Binding first gives the port number that the cases need before the serving thread starts.
  const int port = fake.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { fake.listen_after_bind(); });
  // Plain HTTP has to be chosen explicitly. The last case leaves this out, so the test opens a TLS
  // connection that the plain fake cannot answer, and no request with the password arrives.
  const Json plain = {{"protocol", "http"}};
  struct Case {
    Json body;
    std::string message;
    std::string parameters;  // as the fake saw them, empty when it saw nothing
    std::string key;
  };
  // The name "a&b=c d" shows whether values are escaped. Written into the query as it stands, it
  // would split at the "&" and the fake would see the database "a" and an extra parameter b.
  const std::vector<Case> cases = {
      {{{"database", "a&b=c d"},
        {"username", "u?x"},
        {"password", "pw"},
        {"connection_params", plain}},
       "ClickHouse connection successful",
       "u?x|a&b=c d",
       "pw"},
      {{{"database", "down"}, {"username", "u"}, {"password", "pw"}, {"connection_params", plain}},
       "ClickHouse answered HTTP 500",
       "u|down",
       "pw"},
      // Not chosen: the password never goes over plain HTTP, the test speaks TLS.
      {{{"database", "db"}, {"username", "u"}, {"password", "pw"}}, "", "", ""},
  };
  for (const Case& c : cases) {
    {
      // This lock ends with its block. Held across the request below, it would stop the fake's
      // handler while the test waits for the reply, and neither could go on.
      std::lock_guard lock(seen_mutex);
      seen.clear();
    }
    Json body = c.body;
    body["type"] = "clickhouse";
    body["host"] = "127.0.0.1";
    body["port"] = port;
    const Json reply = body_of(call("POST", "/api/v1/datasources/test", editor_, body));
    if (!c.message.empty()) {
      EXPECT_EQ(reply["message"], c.message) << c.body;
    }
    EXPECT_EQ(reply["message"].get<std::string>().find("remote-only"), std::string::npos);
    std::lock_guard lock(seen_mutex);
    if (c.parameters.empty()) {
      EXPECT_TRUE(seen.empty()) << c.body;
    } else {
      // Exactly one request: the connection test neither repeats itself nor asks the server
      // anything further.
      ASSERT_EQ(seen.size(), 1u) << c.body;
      EXPECT_EQ(seen[0].first, c.parameters);
      EXPECT_EQ(seen[0].second, c.key);
    }
  }
  // The serving thread returns only once the server is stopped, so joining first would wait
  // forever.
  fake.stop();
  serving.join();
}

TEST_F(DataSourceRoutes, AChangedTargetDropsTheStoredPasswordUnlessOneIsGiven) {
  // A second editor makes the changes, since someone who may edit a source need not know its
  // password. Pointing the source at another server must not send the stored password there.
  const ingestion_support::testing::Account other_editor = account(catalog::Role::EDITOR);
  struct Case {
    Json change;
    std::optional<std::string> password;
  };
  // A new name or the same host keeps the password. A different host, port or database drops it,
  // and a password sent in the same request is stored for the new target.
  const std::vector<Case> cases = {
      {{{"name", "renamed"}}, "owner-secret"},
      {{{"host", "db.example.com"}}, "owner-secret"},  // the host it already has
      {{{"host", "attacker.example.com"}}, std::nullopt},
      {{{"port", 3307}}, std::nullopt},
      {{{"database", "moved_secret_db"}}, std::nullopt},
      {{{"host", "new.example.com"}, {"password", "new-secret"}}, "new-secret"},
  };
  for (const Case& c : cases) {
    // Each case gets a source of its own, because a password dropped by one case would be missing
    // in the next.
    const std::string id = create({{"name", "db"},
                                   {"type", "mysql"},
                                   {"host", "db.example.com"},
                                   {"port", 3306},
                                   {"database", "kept_secret_db"},
                                   {"username", "app"},
                                   {"password", "owner-secret"}},
                                  editor_);
    auto res = call("PUT", "/api/v1/datasources/" + id, other_editor, c.change);
    ASSERT_EQ(res->status, 200) << res->body;
    // The second half of the pair is the decrypted password, empty when none is stored. It is read
    // from the store because no reply shows it.
    const auto stored = storage::get_datasource_store().get_datasource_with_decrypted_password(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->second, c.password) << c.change;
  }
}

TEST_F(DataSourceRoutes, ASavedSourcesTestRecordsOnlySuccess) {
  const std::string good = create({{"name", "mem"}, {"type", "sqlite"}, {"database", ""}}, editor_);
  // This engine has no connection test, so the failure is certain and needs no network.
  const std::string bad =
      create({{"name", "o"}, {"type", "oracle"}, {"database", "orcl"}}, editor_);
  EXPECT_EQ(body_of(call("POST", "/api/v1/datasources/nope/test", editor_))["code"], 404);
  EXPECT_EQ(body_of(call("POST", "/api/v1/datasources/" + good + "/test", editor_))["success"],
            true);
  auto record = storage::get_datasource_store().get_datasource(good);
  EXPECT_EQ(record->status, catalog::DataSourceStatus::ONLINE);
  // Recording the success is a write and moves the version from 1 to 2. The failed test below
  // leaves both the status and the version as they were.
  EXPECT_EQ(record->version, 2);
  EXPECT_EQ(body_of(call("POST", "/api/v1/datasources/" + bad + "/test", editor_))["success"],
            false);
  record = storage::get_datasource_store().get_datasource(bad);
  EXPECT_EQ(record->status, catalog::DataSourceStatus::UNKNOWN);
  EXPECT_EQ(record->version, 1);
}

TEST_F(DataSourceRoutes, SyncOutcomesAndStatistics) {
  const std::string id = create(
      {{"name", "rs"}, {"type", "redshift"}, {"host", "127.0.0.1"}, {"database", "sync_stats_db"}},
      editor_);
  // Three empty packages are enough: the statistics count what the harvest returns, whatever its
  // kind, and give 3 as the total.
  workflow_ = [](const IngestionConfig&) {
    IngestionResult result;
    for (int i = 0; i < 3; ++i)
      result.packages.push_back(std::make_shared<catalog::PackageAsset>());
    return result;
  };
  Json reply = body_of(call("POST", "/api/v1/datasources/" + id + "/sync", editor_));
  EXPECT_EQ(reply["message"], "Sync completed: 3 assets extracted");
  EXPECT_EQ(reply["data"]["stats"]["total_assets"], 3);
  EXPECT_FALSE(reply["data"]["stats"].contains("packages"));
  ASSERT_FALSE(seen_configs_.empty());
  // Redshift is harvested by the PostgreSQL connector, so the configuration names that connector
  // and not the kind the source was registered with.
  EXPECT_EQ(seen_configs_.back().source.type, "postgresql");
  // For a server database the prefix of the asset names is the database name.
  EXPECT_EQ(seen_configs_.back().sinks.at(0).config["datasource_prefix"], "sync_stats_db");
  EXPECT_EQ(storage::get_datasource_store().get_datasource(id)->status,
            catalog::DataSourceStatus::ONLINE);

  // A harvest that reports failure is a failure.
  workflow_ = [](const IngestionConfig&) {
    IngestionResult result;
    // The workflow returns normally and reports its failure in the result, so the caller has to
    // look at this flag and not wait for an exception. The first error becomes the text after
    // "Sync failed: ".
    result.success = false;
    result.errors = {"Failed to save x: disk full"};
    return result;
  };
  reply = body_of(call("POST", "/api/v1/datasources/" + id + "/sync", editor_));
  EXPECT_EQ(reply["success"], false);
  EXPECT_EQ(reply["code"], 500);
  EXPECT_EQ(reply["message"], "Sync failed: Failed to save x: disk full");
  EXPECT_EQ(storage::get_datasource_store().get_datasource(id)->status,
            catalog::DataSourceStatus::OFFLINE);

  // In the background a raising workflow shows only in the status.
  storage::get_datasource_store().update_last_connected(id, true);
  // The status was just set back to online, so the offline found below must come from this run and
  // not from the failed sync before it.
  workflow_ = [](const IngestionConfig&) -> IngestionResult { throw std::runtime_error("boom"); };
  reply = body_of(call("POST", "/api/v1/datasources/" + id + "/sync?background=true", editor_));
  EXPECT_EQ(reply["data"]["status"], "running");
  // The reply is sent while the harvest still runs. Reading the status without this wait would
  // race with the task that writes it.
  ingestion_support::wait_for_background_tasks();
  EXPECT_EQ(storage::get_datasource_store().get_datasource(id)->status,
            catalog::DataSourceStatus::OFFLINE);
  EXPECT_EQ(call("POST", "/api/v1/datasources/" + id + "/sync?background=maybe", editor_)->status,
            422);
  // The source is looked up before the background task is started, so the caller learns of a
  // missing id at once.
  EXPECT_EQ(
      body_of(call("POST", "/api/v1/datasources/missing/sync?background=true", editor_))["code"],
      404);
}

// Harvested assets are named by prefix, so two sources with the same one would overwrite and
// remove each other's assets. The first source has not been synchronised here: being registered is
// enough to hold the prefix.
TEST_F(DataSourceRoutes, TwoSourcesNeverShareAPrefix) {
  const std::string first =
      create({{"name", "one"}, {"type", "mysql"}, {"host", "127.0.0.1"}, {"database", "shared_db"}},
             editor_);
  const std::string second =
      create({{"name", "two"}, {"type", "mysql"}, {"host", "127.0.0.1"}, {"database", "shared_db"}},
             editor_);
  workflow_ = [](const IngestionConfig&) -> IngestionResult {
    // Reaching the runner at all is the failure, because the prefix has to be checked before
    // anything is harvested. ADD_FAILURE is used since the lambda must return a value.
    ADD_FAILURE() << "harvested although the prefix is taken";
    return {};
  };
  const Json reply = body_of(call("POST", "/api/v1/datasources/" + second + "/sync", editor_));
  EXPECT_EQ(reply["message"], "Sync failed: Prefix 'shared_db' is used by data source 'one'");
  (void)first;
}

// A file source's assets are named by the file as it was uploaded, not by where the server keeps
// it; a source whose assets the catalog already holds under its path keeps those names.
TEST_F(DataSourceRoutes, AFileSourceHarvestsUnderItsUploadedNameAndAStoredCatalogKeepsItsNames) {
  // No file is written at these paths. The harvest is replaced, so the names alone decide the
  // prefixes.
  const fs::path uploads = DataDirEnvironment::path() / "uploaded_databases";
  const std::string fresh_path = (uploads / "fresh_0123abcd.db").string();
  const std::string stored_path = (uploads / "stored_4567cdef.db").string();
  const std::string fresh =
      create({{"name", "fresh"}, {"type", "sqlite"}, {"database", fresh_path}}, editor_);
  const std::string stored =
      create({{"name", "stored"}, {"type", "sqlite"}, {"database", stored_path}}, editor_);
  // One asset named under the full path makes the second source look as if it had been harvested
  // before. Changing its prefix to "stored.db" would part the stored assets, with their owners and
  // grants, from their source.
  catalog::TableAsset harvested_before;
  harvested_before.fqn = harvested_before.id = stored_path + "::main.t";
  harvested_before.name = "t";
  storage::get_asset_store().upsert_asset(harvested_before);
  workflow_ = [](const IngestionConfig&) { return IngestionResult{}; };
  // Runs a sync and returns the prefix that was handed to the workflow, read from the
  // configuration of the latest run.
  const auto prefix_of_sync = [&](const std::string& id) {
    const Json reply = body_of(call("POST", "/api/v1/datasources/" + id + "/sync", editor_));
    EXPECT_EQ(reply["success"], true) << reply.dump();
    return seen_configs_.back().sinks.at(0).config["datasource_prefix"].get<std::string>();
  };
  // The server's suffix is taken off, so "fresh_0123abcd.db" gives "fresh.db". The stored source
  // keeps its whole path.
  EXPECT_EQ(prefix_of_sync(fresh), "fresh.db");
  EXPECT_EQ(prefix_of_sync(stored), stored_path);
  EXPECT_EQ(body_of(call("GET", "/api/v1/datasources/" + fresh, viewer_))["data"]["database"],
            "fresh.db");

  // Another upload of fresh.db would clear the first one's assets.
  const std::string again = create({{"name", "again"},
                                    {"type", "sqlite"},
                                    {"database", (uploads / "fresh_89abcdef.db").string()}},
                                   editor_);
  const Json refused = body_of(call("POST", "/api/v1/datasources/" + again + "/sync", editor_));
  EXPECT_EQ(refused["message"], "Sync failed: Prefix 'fresh.db' is used by data source 'fresh'");
}

// One user's uploads of the hour are counted; another user's are its own.
TEST_F(DataSourceRoutes, AUsersUploadsOfTheHourAreBounded) {
  using ingestion_support::testing::Account;
  // New accounts start with an empty count, so uploads made by other tests do not use up this
  // one's hour.
  const Account uploader = account(catalog::Role::EDITOR);
  const Account other = account(catalog::Role::EDITOR);
  httplib::Client c = client();
  auto upload = [&](const Account& who) {
    httplib::MultipartFormDataItems items = {{"file", "abc", "a.db", "application/octet-stream"}};
    return c.Post("/api/v1/datasources/upload", auth(who), items);
  };
  for (std::size_t i = 0; i < ingestion_support::DEFAULT_UPLOADS_PER_HOUR; ++i) {
    ASSERT_EQ(upload(uploader)->status, 200) << i;
  }
  // One more than the hourly number. The refusal says when to try again, and the other account
  // below can still upload.
  const auto refused = upload(uploader);
  EXPECT_EQ(refused->status, 429) << refused->body;
  EXPECT_TRUE(refused->has_header("Retry-After"));
  EXPECT_EQ(upload(other)->status, 200);
}

// Uploads of one user running at once: each reserves its declared length when it is admitted, so
// together they never take more than the allowance; what one did not use goes back.
TEST_F(DataSourceRoutes, UploadsAtOnceShareOneByteAllowance) {
  using ingestion_support::testing::Account;
  const Account uploader = account(catalog::Role::EDITOR);
  // Five million bytes for this test alone; the variable is restored when the object goes out of
  // scope.
  const server::testing::ScopedVariable allowance(ingestion_support::UPLOAD_BYTES_PER_HOUR_VARIABLE,
                                                  "5000000");
  // The handler keeps waiting for the rest of the body, which holds the reservation open for as
  // long as the connection lives. An ordinary client would send everything and finish.
  const auto started_upload = [&](server::testing::RawClient& raw) {
    // Declares 2 MB and sends its first bytes only.
    return raw.send(
        "POST /api/v1/datasources/upload HTTP/1.1\r\nHost: x\r\nAuthorization: " + uploader.token +
        "\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: 2000000\r\n\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.db\"\r\n\r\nabc");
  };
  {
    server::testing::RawClient first(port());
    server::testing::RawClient second(port());
    ASSERT_TRUE(started_upload(first));
    ASSERT_TRUE(started_upload(second));
    // Gives the server time to admit the first two. They reserve 4 of the 5 million bytes, so the
    // third, which declares 2 million, finds only 1 million left.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server::testing::RawClient third(port());
    ASSERT_TRUE(started_upload(third));
    // The third client has not sent its body either, so this answer can only rest on the declared
    // length.
    const std::string refused = third.read_all();
    EXPECT_TRUE(refused.starts_with("HTTP/1.1 413 ")) << refused;
    EXPECT_NE(refused.find(ingestion_support::UPLOAD_ALLOWANCE_USED), std::string::npos);
  }
  // The two that ended after three bytes hold nothing any more, once their handlers saw the end.
  httplib::Client c = client();
  const std::string file(1'500'000, 'x');
  const httplib::MultipartFormDataItems items = {
      {"file", file, "a.db", "application/octet-stream"}};
  // A refusal comes before the body is read and closes the connection, so a client still
  // sending may see the connection end instead of the 413.
  const auto stored_upload = [&] {
    // The result is empty when the connection ended before a reply was read. That counts as not
    // stored; a reply other than 200 must be the 413.
    const auto res = c.Post("/api/v1/datasources/upload", auth(uploader), items);
    if (res && res->status != 200) {
      EXPECT_EQ(res->status, 413) << res->body;
    }
    return res && res->status == 200;
  };
  int stored = 0;
  // The server notices the closed connections a little later, so the first upload is tried again
  // every 100 milliseconds, up to 100 times. Once one has been stored, a refusal ends the loop,
  // because it then means that the allowance is used.
  for (int i = 0; i < 100 && stored < 3; ++i) {
    if (stored_upload()) {
      ++stored;
    } else {
      if (stored > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // Three of 1.5 MB fit in 5 MB; a fourth does not.
  EXPECT_EQ(stored, 3);
  EXPECT_FALSE(stored_upload());
}

TEST(UploadAllowance, ReservingIsOneStepAndSettlingGivesBackWhatWasNotUsed) {
  PerUserAllowance allowance(100, std::chrono::hours(1));
  std::vector<std::thread> racers;
  std::atomic<int> reserved = 0;
  // Sixteen threads ask for 30 of 100 at once. Three fit, making 90; a fourth would make 120. If
  // checking and reserving were separate steps, several threads could see the same free space and
  // all take it.
  for (int i = 0; i < 16; ++i) {
    racers.emplace_back([&] {
      if (allowance.reserve("a", 30)) ++reserved;
    });
  }
  for (std::thread& racer : racers) racer.join();
  EXPECT_EQ(reserved, 3);
  EXPECT_EQ(allowance.remaining("a"), 10u);
  // A request for exactly what is left is granted, and after it even one more byte is refused.
  const auto held = allowance.reserve("a", 10);
  ASSERT_TRUE(held);
  EXPECT_FALSE(allowance.reserve("a", 1));
  // Of the 10 reserved bytes 4 were used, so 6 go back: 100 less 90 less 4.
  allowance.settle(*held, 4);
  EXPECT_EQ(allowance.remaining("a"), 6u);
}

TEST(UploadAllowance, CountsWhatTheWindowHoldsPerUser) {
  using Clock = PerUserAllowance::Clock;
  PerUserAllowance allowance(100, std::chrono::hours(1));
  // The times are passed in, so an hour can go by without waiting.
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(allowance.remaining("a", start), 100u);
  ASSERT_TRUE(allowance.reserve("a", 60, start));
  ASSERT_TRUE(allowance.reserve("a", 30, start + std::chrono::minutes(30)));
  EXPECT_EQ(allowance.remaining("a", start + std::chrono::minutes(31)), 10u);
  EXPECT_EQ(allowance.remaining("b", start + std::chrono::minutes(31)), 100u);
  // With 90 in use, 50 more do not fit. The refusal must take nothing itself, which the next line
  // shows by reserving the last 10.
  EXPECT_FALSE(allowance.reserve("a", 50, start + std::chrono::minutes(40)));
  ASSERT_TRUE(allowance.reserve("a", 10, start + std::chrono::minutes(40)));
  EXPECT_EQ(allowance.remaining("a", start + std::chrono::minutes(41)), 0u);
  // The first reservation leaves the window an hour after it was made.
  EXPECT_EQ(allowance.remaining("a", start + std::chrono::minutes(61)), 60u);
  // The 30 reserved at minute 30 leave at minute 90 and the 10 reserved at minute 40 leave at
  // minute 100, so at minute 101 the whole allowance is free again.
  EXPECT_EQ(allowance.remaining("a", start + std::chrono::minutes(101)), 100u);
}

TEST_F(DataSourceRoutes, UploadsLandSanitisedInTheDataDirectory) {
  httplib::Client c = client();
  auto upload = [&](const std::string& filename, const std::string& content) {
    httplib::MultipartFormDataItems items = {
        {"file", content, filename, "application/octet-stream"}};
    return c.Post("/api/v1/datasources/upload", auth(editor_), items);
  };
  auto res = upload("My Data (2024).SQLite", "abc");
  ASSERT_EQ(res->status, 200) << res->body;
  const Json data = body_of(res)["data"];
  const std::string name = data["filename"];
  // Spaces and brackets go, the extension keeps its capitals, and a part added by the server
  // stands between the two, so the exact name cannot be predicted.
  EXPECT_TRUE(name.starts_with("MyData2024_") && name.ends_with(".SQLite")) << name;
  EXPECT_EQ(data["size"], 3);
  const fs::path stored = data["filepath"].get<std::string>();
  EXPECT_TRUE(stored.is_absolute());
  // The data directory is resolved first, because it may be reached through a symbolic link while
  // the reply gives the real path.
  EXPECT_EQ(stored.parent_path(), fs::canonical(DataDirEnvironment::path()) / "uploaded_databases");
  EXPECT_TRUE(fs::exists(stored));

  const std::string big(2'500'000, 'z');
  res = upload("C:\\Users\\me\\prod.duckdb", big);
  ASSERT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(body_of(res)["data"]["size"], 2500000);
  EXPECT_TRUE(body_of(res)["data"]["filename"].get<std::string>().starts_with("prod_"));

  // Files are counted before and after the refused upload: a body that goes over the limit must
  // leave no partial file behind.
  const auto before = std::distance(fs::directory_iterator(stored.parent_path()), {});
  res = upload("huge.db", std::string(3'000'001, 'q'));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_EQ(body_of(res), Json({{"detail", "File too large"}}));
  EXPECT_EQ(std::distance(fs::directory_iterator(stored.parent_path()), {}), before);
  EXPECT_TRUE(fs::exists(stored));

  // The name ".db" is refused although it ends like a database file, because a leading dot does
  // not start an extension. The name "db" has no extension either.
  for (const std::string bad : {"report.csv", "db", ".db"}) {
    res = upload(bad, "x");
    EXPECT_EQ(res->status, 400) << bad;
    EXPECT_TRUE(body_of(res)["detail"].get<std::string>().starts_with("Invalid file type."));
  }
  res = upload("", "x");
  EXPECT_EQ(res->status, 400);
}

TEST(SafeFilename, FollowsTheLettersAndNumbersRule) {
  // Path parts are cut at both kinds of slash, whatever system the client uses. Letters and
  // numbers of any script stay, "½" and "²" included, while a combining mark is neither and goes.
  // The replacement name is used only when nothing is left: "###.db" still gives ".db".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sales.db", "sales.db"},
      {"My Data (2024).SQLite", "MyData2024.SQLite"},
      {"C:\\Users\\me\\prod.duckdb", "prod.duckdb"},
      {"../../etc/passwd.db", "passwd.db"},
      {"\\\\server\\share\\x.db", "x.db"},
      {"###.db", ".db"},
      {"数据.db", "数据.db"},
      {"½x².db", "½x².db"},
      {"e\xCC\x81.db", "e.db"},  // the combining mark goes
      {"$$$", "database.db"},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(get_safe_filename(input), expected) << input;
  // Dots at the start of a name do not count, so ".db" and ".." have no extension. Otherwise the
  // last dot decides, even with nothing after it, as in "a.".
  EXPECT_EQ(extension_of(".db"), "");
  EXPECT_EQ(extension_of("a.tar.db"), ".db");
  EXPECT_EQ(extension_of("a."), ".");
  EXPECT_EQ(extension_of(".."), "");
}

TEST(ConnectorNames, MapEveryKind) {
  using T = catalog::DataSourceType;
  // Several kinds can share one connector, as the first two do, so the kind cannot be recovered
  // from the connector's name. Others, such as the last two, go by a connector name of their own.
  EXPECT_EQ(datasource_type_to_ingestion_type(T::POSTGRESQL), "postgresql");
  EXPECT_EQ(datasource_type_to_ingestion_type(T::REDSHIFT), "postgresql");
  EXPECT_EQ(datasource_type_to_ingestion_type(T::TSQL), "sqlserver");
  EXPECT_EQ(datasource_type_to_ingestion_type(T::TRINO), "presto");
  EXPECT_EQ(datasource_type_to_ingestion_type(T::OCEANBASE_ORACLE), "oceanbase");
  EXPECT_EQ(datasource_type_to_ingestion_type(T::SAPHANA), "saphana");
  EXPECT_EQ(datasource_type_to_ingestion_type(T::SYBASE), "sybase");
}

}  // namespace
}  // namespace ostrel::server::api::routers::datasources
