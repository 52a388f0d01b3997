// The DDL import over HTTP with the real asset store: upload checks, the preview's tree and
// conflicts, the import's counts and what an overwrite keeps.
#include "ostrel/server/api/routers/metadata/metadata.hpp"

#include "ostrel/server/api/routers/analyze/analysis_budget.hpp"
#include "ostrel/server/api/routers/ingestion_support/testing/ingestion_server.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::routers::metadata {
namespace {

// Drives the upload, preview and import routes over HTTP, then checks both the replies and the
// assets left in the shared store. A test uploads a file first, since preview and import work on
// the calling user's latest upload, and then posts options to one of the two. Because the store
// outlives a single test, imports go into a database named at random per test. The last two tests
// need no server and call the tree builder and the parser directly.
class MetadataRoutes : public ingestion_support::testing::IngestionServer {
 protected:
  // The low limit lets the too-large case get by with a file of 100,001 bytes.
  std::vector<routing::Router> routers() override {
    return {metadata::router({.max_upload_bytes = 100'000})};
  }

  // The part must be called "file", the only name the upload route reads. The raw result is
  // returned so that callers can check refusals as well as successes.
  httplib::Result upload(const ingestion_support::testing::Account& who,
                         const std::string& filename, const std::string& content) {
    httplib::Client c = client();
    httplib::MultipartFormDataItems items = {{"file", content, filename, "text/plain"}};
    return c.Post("/api/v1/metadata/extract/upload", auth(who), items);
  }

  // For calls that should answer 200. An import with failed tables does so too, so the outcome
  // must be read from the returned envelope. The checks are EXPECT ones because ASSERT cannot be
  // used in a function that returns a value.
  Json post(const std::string& path, const Json& options,
            const ingestion_support::testing::Account& who) {
    auto res = call("POST", path, who, options);
    EXPECT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    return body(res);
  }

  // A database name of its own per test, so tests share the catalog without meeting.
  std::string db_ = "d" + uuid4().substr(0, 8);
};

// Runs one script through its whole life: preview, import, preview again, import without and then
// with overwrite. Each step relies on what the earlier ones stored, so their order matters. The
// upper-case extension also shows that the file name check ignores case.
TEST_F(MetadataRoutes, PreviewImportAndASecondPreviewShowTheConflicts) {
  ASSERT_EQ(upload(editor_, "schema.SQL",
                   "CREATE TABLE s.t (id INT PRIMARY KEY); CREATE TABLE u (x INT);")
                ->status,
            200);
  // The default database completes both names, giving db_ + ".s.t" and db_ + ".u".
  const Json options = {{"dialect", "mysql"}, {"default_database", db_}};
  Json preview = post("/api/v1/metadata/extract/preview", options, editor_);
  EXPECT_EQ(preview["message"], "Preview: 2 objects found (0 conflicts)");
  EXPECT_EQ(preview["code"], 200);
  const Json& tree = preview["data"]["extracted"]["databases"];
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0]["name"], db_);
  EXPECT_EQ(tree[0]["schemas"][0]["name"], "s");
  EXPECT_EQ(tree[0]["schemas"][1]["name"], "default");

  Json imported = post("/api/v1/metadata/extract", options, editor_);
  EXPECT_EQ(imported["message"], "Import complete: 2 new, 0 updated, 0 skipped, 0 failed");
  EXPECT_EQ(imported["data"]["new_columns"], 2);
  EXPECT_EQ(imported["data"]["new_databases"], 1);
  // Table u has no schema. The preview tree shows it under "default", but the import counts only
  // "s" as new.
  EXPECT_EQ(imported["data"]["new_schemas"], 1);
  // Columns are assets in their own right, found by the table's FQN plus the column name.
  auto stored = storage::get_asset_store().get_asset(db_ + ".s.t.id");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->id, db_ + ".s.t.id");
  // The static_cast is unchecked and holds only because the import stored this FQN as a column
  // asset.
  EXPECT_TRUE(static_cast<const catalog::ColumnAsset&>(*stored).is_primary_key);

  // An import does not use up the upload, so the same file can be previewed again without sending
  // it anew.
  preview = post("/api/v1/metadata/extract/preview", options, editor_);
  EXPECT_EQ(preview["message"], "Preview: 2 objects found (2 conflicts)");
  EXPECT_EQ(preview["data"]["conflicts"][0]["existing"],
            Json({{"name", "t"}, {"fqn", db_ + ".s.t"}}));

  // Without overwrite everything is skipped; with it, the owner set meanwhile stays.
  imported = post("/api/v1/metadata/extract", options, editor_);
  EXPECT_EQ(imported["message"], "Import complete: 0 new, 0 updated, 2 skipped, 0 failed");
  // The owner is set directly in the store, as a change made by people between two imports would
  // be.
  storage::get_asset_store().set_asset_owner(db_ + ".s.t", viewer_.id);
  Json overwrite = options;
  overwrite["overwrite_conflicts"] = true;
  // Uploads are kept per user, so admin_ has to send the script before importing it.
  ASSERT_EQ(
      upload(admin_, "schema.SQL", "CREATE TABLE s.t (id INT PRIMARY KEY); CREATE TABLE u (x INT);")
          ->status,
      200);
  imported = post("/api/v1/metadata/extract", overwrite, admin_);
  EXPECT_EQ(imported["message"], "Import complete: 0 new, 2 updated, 0 skipped, 0 failed");
  EXPECT_EQ(imported["data"]["updated_columns"], 2);
  stored = storage::get_asset_store().get_asset(db_ + ".s.t");
  ASSERT_TRUE(stored);
  // The incoming table asset carries no owner of its own, so this value can only come from the
  // fields kept during the overwrite.
  EXPECT_EQ(stored->owner_id, viewer_.id);

  // A selection that names no parsed table skips everything.
  Json selected = options;
  selected["selected_assets"] = {"nothing.here"};
  imported = post("/api/v1/metadata/extract", selected, editor_);
  EXPECT_EQ(imported["data"]["skipped_tables"], 2);
}

// Both routes parse the file and so need room in the budget. With the budget taken, each must
// answer 503 with a Retry-After header instead of parsing.
TEST_F(MetadataRoutes, ExtractionsWaitForRoomInTheAnalysesBudget) {
  ASSERT_EQ(upload(editor_, "budget.sql", "CREATE TABLE s.t (id INT);")->status, 200);
  const Json options = {{"dialect", "mysql"}, {"default_database", db_}};
  {
    // Analyses hold the whole budget meanwhile.
    const auto held = analyze::shared_analysis_budget().admit(analyze::configured_analysis_budget(),
                                                              std::chrono::milliseconds(0));
    // Without the full budget in hand the requests below could be admitted, and the test would
    // prove nothing.
    ASSERT_TRUE(held);
    for (const char* route : {"/api/v1/metadata/extract/preview", "/api/v1/metadata/extract"}) {
      const auto res = call("POST", route, editor_, options);
      EXPECT_EQ(res->status, 503) << route << " " << res->body;
      EXPECT_EQ(res->get_header_value("Retry-After"), "5") << route;
    }
  }
  // The admission ended with the block above, so the same request now finds room.
  EXPECT_EQ(post("/api/v1/metadata/extract/preview", options, editor_)["code"], 200);
}

// The table and its one column belong to editor_. The viewer's overwrite must fail as a whole,
// while the same script sent by the owner goes through.
TEST_F(MetadataRoutes, AnOverwriteTakesTheRightToChangeEachStoredAsset) {
  const std::string ddl = "CREATE TABLE s.t (id INT, note TEXT);";
  const Json overwrite = {
      {"dialect", "mysql"}, {"default_database", db_}, {"overwrite_conflicts", true}};
  ASSERT_EQ(upload(editor_, "first.sql", "CREATE TABLE s.t (id INT);")->status, 200);
  // Nothing is stored under these names yet, so this first import creates the table even though
  // overwrite is set.
  post("/api/v1/metadata/extract", overwrite, editor_);
  storage::AssetStore& store = storage::get_asset_store();
  store.set_asset_owner(db_ + ".s.t", editor_.id);
  // The column needs its owner too, because an overwrite asks about the table and each of its
  // stored columns.
  store.set_asset_owner(db_ + ".s.t.id", editor_.id);

  ASSERT_EQ(upload(viewer_, "second.sql", ddl)->status, 200);
  Json refused = post("/api/v1/metadata/extract", overwrite, viewer_);
  EXPECT_EQ(refused["message"], "Import complete: 0 new, 0 updated, 0 skipped, 1 failed");
  // One failed table is enough to turn `success` false, although the HTTP status stays 200.
  EXPECT_FALSE(refused["success"]);
  // The new column "note" must be missing as well: a refused table is left out before anything is
  // written.
  EXPECT_EQ(store.get_columns_for_table(db_ + ".s.t"), std::vector<std::string>{db_ + ".s.t.id"});

  ASSERT_EQ(upload(editor_, "second.sql", ddl)->status, 200);
  Json owned = post("/api/v1/metadata/extract", overwrite, editor_);
  EXPECT_EQ(owned["message"], "Import complete: 0 new, 1 updated, 0 skipped, 0 failed");
  EXPECT_EQ(store.get_columns_for_table(db_ + ".s.t"),
            (std::vector<std::string>{db_ + ".s.t.id", db_ + ".s.t.note"}));
  EXPECT_EQ(store.get_asset(db_ + ".s.t")->owner_id, editor_.id);
}

// Each rejected upload comes after a good one by the same user, which shows that a failure does
// not replace the stored file.
TEST_F(MetadataRoutes, UploadsAreCheckedAndKeptPerUser) {
  struct Case {
    std::string filename, content;
    int status;
    std::string detail;
  };
  // Only the end of the name counts, so "schema.sql.bak" is refused. The last file is one byte
  // over the fixture's limit.
  const std::vector<Case> cases = {
      {"", "CREATE TABLE a (x INT);", 400, "No file provided"},
      {"schema.sql.bak", "CREATE TABLE a (x INT);", 400,
       "Unsupported file type. Supported: .txt, .sql, .ddl"},
      {"blank.sql", " \n\t ", 400, "File is empty"},
      {"huge.sql", std::string(100'001, 'x'), 413, "File too large"},
  };
  ASSERT_EQ(upload(viewer_, "first.ddl", "CREATE TABLE kept (x INT);")->status, 200);
  for (const Case& c : cases) {
    auto res = upload(viewer_, c.filename, c.content);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << c.filename;
    EXPECT_EQ(body(res), Json({{"detail", c.detail}})) << c.filename;
  }
  // The failed uploads left the first in place; another user sees none of it.
  Json preview = post("/api/v1/metadata/extract/preview", {{"dialect", "sqlite"}}, viewer_);
  EXPECT_EQ(preview["data"]["extracted"]["databases"][0]["schemas"][0]["tables"][0]["name"],
            "kept");
  // An empty object is a valid set of options, so the request gets as far as the missing upload
  // and answers 404.
  auto res = call("POST", "/api/v1/metadata/extract/preview", admin_, Json::object());
  EXPECT_EQ(res->status, 404);
  EXPECT_EQ(body(res)["detail"], "No file uploaded. Please upload first.");

  // Latin-1 bytes are read as such.
  ASSERT_EQ(upload(viewer_, "l1.txt", "CREATE TABLE caf\xE9 (x INT);")->status, 200);
  // The lone byte E9 is not valid UTF-8, so the file is read as Latin-1 and the name comes back as
  // the two bytes C3 A9.
  preview = post("/api/v1/metadata/extract/preview", {{"dialect", "sqlite"}}, viewer_);
  EXPECT_EQ(preview["data"]["extracted"]["databases"][0]["schemas"][0]["tables"][0]["name"],
            "caf\xC3\xA9");
}

TEST_F(MetadataRoutes, DialectErrors) {
  // An upload has to exist, or the preview would answer 404 before the dialect is looked at.
  ASSERT_EQ(upload(editor_, "a.sql", "CREATE TABLE a (x INT);")->status, 200);
  auto res = call("POST", "/api/v1/metadata/extract/preview", editor_, {{"dialect", "auto"}});
  EXPECT_EQ(res->status, 400);
  const std::string detail = body(res)["detail"];
  EXPECT_TRUE(detail.starts_with("Unknown dialect 'auto'. Available: ['")) << detail;
  EXPECT_NE(detail.find("'mysql', "), std::string::npos);
  // The options are checked before the upload is fetched or parsed, so a wrong type gives 422.
  res = call("POST", "/api/v1/metadata/extract", editor_, {{"overwrite_conflicts", "yes please"}});
  EXPECT_EQ(res->status, 422);
  EXPECT_EQ(post("/api/v1/metadata/extract/preview", {{"dialect", ""}}, editor_)["message"],
            "Preview: 1 objects found (0 conflicts)");
}

TEST_F(MetadataRoutes, EveryRouteRefusesBadTokensAndDisabledAccounts) {
  for (const std::string path : {"/api/v1/metadata/extract/upload",
                                 "/api/v1/metadata/extract/preview", "/api/v1/metadata/extract"}) {
    expect_refusals("POST", path);
  }
}

// Groups keep the order in which they first appear and are not sorted: "d2" stays ahead of "d1",
// and t3 joins t1 although t2 stands between them. A table without database and schema lands under
// "default" for both.
TEST(NormalizeExtracted, GroupsInFirstSeenOrder) {
  const std::vector<TableRecord> tables = {
      {.name = "t1", .fqn = "d2.s.t1", .database = "d2", .schema_name = "s"},
      {.name = "t2", .fqn = "d1.s.t2", .database = "d1", .schema_name = "s"},
      {.name = "t3", .fqn = "d2.s.t3", .database = "d2", .schema_name = "s"},
      {.name = "t", .fqn = "t"},
  };
  const Json tree = normalize_extracted(tables)["databases"];
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0]["name"], "d2");
  EXPECT_EQ(tree[0]["schemas"][0]["tables"][1]["name"], "t3");
  EXPECT_EQ(tree[1]["name"], "d1");
  EXPECT_EQ(tree[2]["name"], "default");
  EXPECT_EQ(tree[2]["schemas"][0]["name"], "default");
}

// A two-part name takes the default database, a three-part name keeps its own, and a bare name
// without a default schema becomes "dd.z" with an empty schema.
TEST(ParseFile, NamesAndDefaults) {
  const auto records = parse_file(
      "CREATE TABLE s.t (id INT NOT NULL, v TEXT); ALTER TABLE s.t ADD COLUMN w INT; "
      "CREATE TABLE d.x.y (a INT); CREATE TABLE z (b INT);",
      "postgresql", "dd", std::nullopt);
  // Four statements give three records, because the ALTER adds its column to s.t, which then has
  // three.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fqn, "dd.s.t");
  EXPECT_EQ(records[0].columns.size(), 3u);
  EXPECT_FALSE(records[0].columns[0].is_nullable);
  EXPECT_EQ(records[1].fqn, "d.x.y");
  EXPECT_EQ(records[2].fqn, "dd.z");
  EXPECT_EQ(records[2].schema_name, "");
}

}  // namespace
}  // namespace ostrel::server::api::routers::metadata
