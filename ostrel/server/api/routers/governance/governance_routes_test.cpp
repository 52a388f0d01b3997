/*
 * Exercises the governance routes over HTTP against the server that the GovernanceServer fixture
 * runs, and checks replies, status codes and what the stores hold afterwards. The stores outlive a
 * single request, so a test that counts rows first wipes the tables it uses, then seeds them
 * through the API or directly through the stores, then reads back. Catalogue assets sit in a
 * database file of their own, which is why wiping them names that file. Errors come in two forms:
 * some show in the HTTP status, others in the `code` field of the reply envelope, and each test
 * checks the form its route uses.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "ostrel/catalog/models/models.hpp"
#include "ostrel/server/api/routers/governance/governance_test_server.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::api::routers::governance {
namespace {

using testing::GovernanceServer;

// Adds nothing of its own: the client, the tokens and the request helpers come from the base, and
// the subclass gives the tests their suite name.
class GovernanceRoutes : public GovernanceServer {};

// A table created `minutes` after a fixed start, so listing order is known.
void add_table(const std::string& fqn, int minutes, std::int64_t version = 1,
               std::optional<std::string> owner = std::nullopt) {
  catalog::TableAsset table;
  table.id = "id:" + fqn;
  table.type = catalog::AssetType::TABLE;
  // The last part of the dotted name: "db.s.one" gives "one". Without a dot, rfind returns npos,
  // npos + 1 wraps to 0 and the whole string is kept.
  table.name = fqn.substr(fqn.rfind('.') + 1);
  table.fqn = fqn;
  table.owner_id = owner;
  table.version = version;
  // A larger `minutes` means a newer asset. The parse result is dereferenced unchecked, which
  // holds because the text is a fixed, valid literal.
  table.created_at =
      *timeutil::parse_isoformat("2025-01-01T00:00:00+00:00") + std::chrono::minutes(minutes);
  storage::get_asset_store().create_asset(table);
}

// Adds a column under a table. `minutes` counts from the same start as in add_table, so one
// numbering orders tables and columns together; the column gets no owner.
void add_column(const std::string& table_fqn, const std::string& name, int minutes) {
  catalog::ColumnAsset column;
  column.id = "id:" + table_fqn + "." + name;
  column.type = catalog::AssetType::COLUMN;
  column.name = name;
  column.fqn = table_fqn + "." + name;
  // This is what ties the column to its table; the column counts in the popular ranking depend on
  // it matching the table's fqn exactly.
  column.table_fqn = table_fqn;
  column.data_type = "INT";
  column.created_at =
      *timeutil::parse_isoformat("2025-01-01T00:00:00+00:00") + std::chrono::minutes(minutes);
  storage::get_asset_store().create_asset(column);
}

// The detail tables come before `assets`, and the file is named because these tables are not in
// the database that wipe uses by default.
void wipe_assets() {
  GovernanceServer::wipe({"column_assets", "table_assets", "assets"}, "ostrel_assets.db");
}

TEST_F(GovernanceRoutes, TheStoreFilesAreReadableByTheirOwnerAlone) {
  // Password hashes, encrypted credentials and grants live in them.
  for (const char* file : {"ostrel.db", "ostrel_assets.db"}) {
    // Masking with perms::all leaves the nine read, write and execute bits, so the comparison
    // demands exactly 0600: one bit for group or others, or an execute bit, fails it.
    const auto perms = std::filesystem::status(runtime::data_file(file)).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << file;
  }
}

// Runs each of the four bad callers against each of the ten paths, 40 requests in all, so a route
// that skips the account check shows up by its path.
TEST_F(GovernanceRoutes, EveryRouteRefusesCallersWithoutAValidActiveAccount) {
  const char* paths[] = {"/api/v1/glossary",
                         "/api/v1/tasks",
                         "/api/v1/insights/overview",
                         "/api/v1/auth/policies",
                         "/api/v1/dashboard/stats",
                         "/api/v1/activity",
                         "/api/v1/data-quality/overview",
                         "/api/v1/feeds",
                         "/api/v1/subscriptions",
                         "/api/v1/insights/users"};
  // A lifetime of minus ten seconds makes a correctly signed token for a real, active account that
  // has already expired, so expiry alone can be the cause of refusal.
  const std::string expired =
      "Bearer " +
      auth::core::create_access_token({{"sub", testing::ACTIVE_ID}}, std::chrono::seconds(-10));
  // One kind of caller with the status and the `detail` text it must get.
  struct Case {
    httplib::Headers headers;
    int status;
    std::string detail;
  };
  // Unknown callers get 401, with one text for no header and another for a bad or expired token; a
  // known but disabled account gets 403.
  const Case cases[] = {
      {{}, 401, "Not authenticated"},
      {{{"Authorization", "Bearer forged.token.here"}}, 401, "Could not validate credentials"},
      {{{"Authorization", expired}}, 401, "Could not validate credentials"},
      {{{"Authorization", disabled_token_}}, 403, "Inactive user"},
  };
  for (const char* path : paths) {
    for (const Case& c : cases) {
      auto res = client().Get(path, c.headers);
      // A failed connection gives an empty result, and reading through it would be undefined, so
      // the test stops here.
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, c.status) << path;
      EXPECT_EQ(Json::parse(res->body)["detail"], c.detail) << path;
    }
  }
  // A write refused before any store is touched: nothing stored.
  wipe({"tasks"});
  // Sent without an Authorization header; the listing after it goes through the signed-in helper
  // and must find no task.
  auto res = client().Post("/api/v1/tasks", R"({"title": "x"})", "application/json");
  EXPECT_EQ(res->status, 401);
  EXPECT_EQ(envelope(get("/api/v1/tasks"))["data"], Json::array());
}

TEST_F(GovernanceRoutes, TasksDefaultsPagingAndErrors) {
  wipe({"tasks"});
  // An empty object is enough to create a task: the checks that follow pin the default of each
  // field.
  const Json created = envelope(post("/api/v1/tasks", Json::object()));
  EXPECT_EQ(created["message"], "Created");
  const Json& task = created["data"];
  EXPECT_EQ(task["title"], "");
  EXPECT_EQ(task["status"], "todo");
  EXPECT_EQ(task["priority"], "medium");
  // Tags come back as the text of a JSON list, not as a list, because the store keeps them as
  // text.
  EXPECT_EQ(task["tags"], "[]");
  EXPECT_EQ(task["progress"], 0);
  // Creation stamps both times with one value, so a task that was never updated can be told by
  // their equality.
  EXPECT_EQ(task["created_at"], task["updated_at"]);
  const std::string id = task["id"];

  // The id in the path wins: an `id` in the body neither renames the task nor fails the update.
  const Json updated = envelope(put("/api/v1/tasks/" + id, {{"status", "done"}, {"id", "other"}}));
  EXPECT_EQ(updated["data"]["id"], id);
  EXPECT_EQ(updated["data"]["status"], "done");
  post("/api/v1/tasks", {{"title", "b"}});
  post("/api/v1/tasks", {{"title", "c"}});
  // Of the three tasks one is now "done" and two keep the default status. "all" switches the
  // filter off, and "DONE" finds nothing because the comparison respects case.
  EXPECT_EQ(envelope(get("/api/v1/tasks?status=done"))["data"].size(), 1u);
  EXPECT_EQ(envelope(get("/api/v1/tasks?status=all"))["data"].size(), 3u);
  EXPECT_EQ(envelope(get("/api/v1/tasks?status=DONE"))["data"].size(), 0u);
  EXPECT_EQ(envelope(get("/api/v1/tasks?limit=2"))["data"].size(), 2u);
  EXPECT_EQ(envelope(get("/api/v1/tasks?limit=500"))["data"].size(), 3u);
  // Values just outside the range, and one that is no number, are refused rather than clamped.
  for (const char* query : {"limit=-1", "limit=1001", "skip=-1", "limit=x"}) {
    EXPECT_EQ(get(std::string("/api/v1/tasks?") + query)->status, 422) << query;
  }
  // The first two bodies are valid JSON but not objects; the last is no JSON at all. All three
  // must be refused before a task is made.
  for (const char* body : {"[1]", "\"text\"", ""}) {
    auto res = client().Post("/api/v1/tasks", auth(token_), body, "application/json");
    EXPECT_EQ(res->status, 422) << body;
  }
  // A text past the limit is refused whole; one at the limit is kept.
  EXPECT_EQ(post("/api/v1/tasks", {{"description", std::string(64 * 1024 + 1, 'x')}})->status, 413);
  // Updates obey the same limit as creation, so a long text cannot get in by way of a small task.
  EXPECT_EQ(put("/api/v1/tasks/" + id, {{"description", std::string(64 * 1024 + 1, 'x')}})->status,
            413);
  // The limit is inclusive: 65536 characters are stored and returned whole, while 65537 gave 413
  // above.
  EXPECT_EQ(envelope(put("/api/v1/tasks/" + id,
                         {{"description", std::string(64 * 1024, 'x')}}))["data"]["description"]
                .get<std::string>()
                .size(),
            64U * 1024);
  // A list where the store keeps text: refused, nothing stored.
  EXPECT_EQ(post("/api/v1/tasks", {{"tags", Json::array({"a"})}})->status, 422);
  // Still the three tasks from before: neither the oversized creation nor the mistyped one left a
  // row.
  EXPECT_EQ(envelope(get("/api/v1/tasks"))["data"].size(), 3u);

  EXPECT_EQ(envelope(del("/api/v1/tasks/" + id))["message"], "Deleted");
  // Reading and updating a deleted task both give a real HTTP 404 with a bare `detail` body, not
  // an envelope.
  for (const bool reading : {true, false}) {
    auto res = reading ? get("/api/v1/tasks/" + id) : put("/api/v1/tasks/" + id, Json::object());
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->body, R"({"detail":"Task not found"})");
  }
  // Deleting a task twice succeeds both times, unlike policies, where the second deletion reports
  // 404.
  EXPECT_EQ(envelope(del("/api/v1/tasks/" + id))["message"], "Deleted");
}

// The records are made by the fixture's active user; a viewer then tries to change each kind, and
// afterwards works on a task assigned to themselves.
TEST_F(GovernanceRoutes, SharedRecordsAreChangedByEditorsOrTheirOwnersAndReadByViewers) {
  wipe({"tasks", "quality_policies", "glossary_terms"});
  constexpr const char* VIEWER_ID = "user-viewer-writes";
  storage::UserStore& users = storage::get_user_store();
  // The users table is not among those wiped above, so the account may be left from an earlier run
  // in the same process; creating it again is avoided.
  if (!users.get_user(VIEWER_ID)) {
    users.create_user(VIEWER_ID, "viewer-writes", "vw@example.com", "x", catalog::Role::VIEWER);
  }
  const httplib::Headers viewer =
      auth("Bearer " + auth::core::create_access_token({{"sub", VIEWER_ID}}));
  const std::string policy = envelope(post("/api/v1/auth/policies", {{"name", "p"}}))["data"]["id"];
  const std::string term = envelope(post("/api/v1/glossary", {{"name", "T"}}))["data"]["id"];
  // Assigned to the active user, so the viewer has neither the role nor the ownership that would
  // allow a change.
  const std::string task = envelope(post(
      "/api/v1/tasks", {{"title", "theirs"}, {"assignee_id", testing::ACTIVE_ID}}))["data"]["id"];
  // A request the viewer must be refused. A null `body` stands for a request sent without one, as
  // the deletions are.
  struct Case {
    std::string method, path;
    Json body;
  };
  // Each write is well formed and names an existing record where it needs one, so 403 can come
  // from the permission check and not from validation or a 404. The task creation is here because
  // it assigns the task to someone else.
  const std::vector<Case> refused = {
      {"POST", "/api/v1/auth/policies", {{"name", "mine"}}},
      {"PUT", "/api/v1/auth/policies/" + policy, {{"name", "taken"}}},
      {"DELETE", "/api/v1/auth/policies/" + policy, nullptr},
      {"POST", "/api/v1/glossary", {{"name", "mine"}}},
      {"PUT", "/api/v1/glossary/" + term, {{"name", "taken"}}},
      {"PUT", "/api/v1/glossary/" + term + "/assets", {{"assetFqns", Json::array()}}},
      {"DELETE", "/api/v1/glossary/" + term, nullptr},
      {"POST", "/api/v1/tasks", {{"title", "for someone"}, {"assignee_id", testing::ACTIVE_ID}}},
      {"PUT", "/api/v1/tasks/" + task, {{"title", "taken"}}},
      {"DELETE", "/api/v1/tasks/" + task, nullptr},
  };
  for (const Case& c : refused) {
    // A generic Request lets one loop send POST, PUT and DELETE alike.
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    req.headers = viewer;
    if (!c.body.is_null()) {
      req.body = c.body.dump();
      req.set_header("Content-Type", "application/json");
    }
    const auto res = client().send(req);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403) << c.method << " " << c.path << " " << res->body;
  }
  // The 403 alone would not prove that nothing was written, so the names are read back.
  EXPECT_EQ(envelope(get("/api/v1/auth/policies/" + policy))["data"]["name"], "p");
  EXPECT_EQ(envelope(get("/api/v1/tasks/" + task))["data"]["title"], "theirs");
  // Viewers read, and keep their own tasks.
  EXPECT_EQ(client().Get("/api/v1/auth/policies", viewer)->status, 200);
  // A viewer may create a task when they are its assignee: being assignee counts as ownership
  // here.
  const Json own = Json::parse(client()
                                   .Post("/api/v1/tasks", viewer,
                                         Json{{"title", "mine"}, {"assignee_id", VIEWER_ID}}.dump(),
                                         "application/json")
                                   ->body);
  ASSERT_EQ(own["success"], true) << own.dump();
  const std::string own_id = own["data"]["id"];
  EXPECT_EQ(client()
                .Put("/api/v1/tasks/" + own_id, viewer, R"({"status": "done"})", "application/json")
                ->status,
            200);
  // Ownership covers editing but not handing over: a viewer may not assign their own task to
  // another user, just as they may not create one for somebody else.
  EXPECT_EQ(client()
                .Put("/api/v1/tasks/" + own_id, viewer,
                     Json{{"assignee_id", testing::ACTIVE_ID}}.dump(), "application/json")
                ->status,
            403);
}

// Builds a chain of root, child and grandchild, tries to break it with bad parents, then deletes
// the middle term to see where its child goes.
TEST_F(GovernanceRoutes, GlossaryParentsCyclesAndDeletion) {
  wipe({"glossary_favorites", "glossary_asset_relations", "glossary_terms"});
  const Json root =
      envelope(post("/api/v1/glossary", {{"name", "Customer Id"}, {"parentId", ""}}))["data"];
  EXPECT_EQ(root["parentId"], nullptr);  // an empty parent id makes a root
  // The fqn is derived from the name: "Customer Id" is lowercased, its space becomes an
  // underscore, and "glossary." goes in front.
  EXPECT_EQ(root["fqn"], "glossary.customer_id");
  EXPECT_EQ(root["createdBy"], testing::ACTIVE_ID);
  const std::string root_id = root["id"];
  const Json child =
      envelope(post("/api/v1/glossary", {{"name", "Child"}, {"parentId", root_id}}))["data"];
  const std::string child_id = child["id"];
  const Json grandchild =
      envelope(post("/api/v1/glossary", {{"name", "Grand"}, {"parentId", child_id}}))["data"];

  // An unknown parent is reported in the envelope with code 400, for creation and for update
  // alike.
  const Json unknown_parent =
      envelope(post("/api/v1/glossary", {{"name", "X"}, {"parentId", "nope"}}));
  EXPECT_EQ(unknown_parent["code"], 400);
  EXPECT_EQ(unknown_parent["message"], "Parent term not found");
  const Json bad_update = envelope(put("/api/v1/glossary/" + child_id, {{"parentId", "nope"}}));
  EXPECT_EQ(bad_update["code"], 400);
  EXPECT_EQ(bad_update["message"], "Parent term not found");
  // The grandchild hangs below the root, so making it the root's parent would close a loop and
  // leave the forest without a root to start from.
  const Json cycle = envelope(put("/api/v1/glossary/" + root_id, {{"parentId", grandchild["id"]}}));
  EXPECT_EQ(cycle["success"], false);
  EXPECT_EQ(cycle["code"], 400);
  EXPECT_EQ(cycle["message"], "Cannot set parent to " + grandchild["id"].get<std::string>() +
                                  ": it is a descendant of " + root_id);
  // A term as its own parent is the shortest cycle and needs refusing too.
  EXPECT_EQ(envelope(put("/api/v1/glossary/" + root_id, {{"parentId", root_id}}))["code"], 400);

  // One root with the whole chain nested below it: the refused updates moved nothing, and "X" was
  // not stored.
  const Json tree = envelope(get("/api/v1/glossary"))["data"];
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0]["children"][0]["children"][0]["name"], "Grand");

  EXPECT_EQ(envelope(del("/api/v1/glossary/" + child_id))["message"],
            "Glossary term deleted successfully");
  // The orphan moves up one level: with the child gone, the grandchild's parent is the root, so a
  // deletion does not take the subtree along.
  EXPECT_EQ(
      envelope(get("/api/v1/glossary/" + grandchild["id"].get<std::string>()))["data"]["parentId"],
      root_id);
  const Json missing = envelope(get("/api/v1/glossary/" + child_id));
  EXPECT_EQ(missing["code"], 404);
  EXPECT_EQ(missing["message"], "Glossary term not found");
  EXPECT_EQ(missing["data"], nullptr);
}

TEST_F(GovernanceRoutes, GlossaryRelatedAssetsFavouritesAndStats) {
  wipe({"glossary_favorites", "glossary_asset_relations", "glossary_terms"});
  wipe_assets();
  // Created with "b" before "a", so the sorted answer expected below cannot come from creation
  // order.
  add_table("db.s.b", 1);
  add_table("db.s.a", 2);
  const std::string term = envelope(post("/api/v1/glossary", {{"name", "T"}}))["data"]["id"];
  // Of the four names sent, the uncatalogued one is dropped and the repeated one kept once, which
  // leaves two, returned in name order.
  const Json related =
      envelope(put("/api/v1/glossary/" + term + "/assets",
                   {{"assetFqns", {"db.s.b", "db.s.missing", "db.s.a", "db.s.b"}}}));
  EXPECT_EQ(related["message"], "Assets related successfully");
  EXPECT_EQ(related["data"], Json::array({"db.s.a", "db.s.b"}));
  EXPECT_EQ(envelope(get("/api/v1/glossary/" + term + "/assets"))["data"], related["data"]);
  // An unknown term is reported even though the body holds no `assetFqns`.
  EXPECT_EQ(envelope(put("/api/v1/glossary/nope/assets", Json::object()))["code"], 404);

  // Marking the same term twice must leave one entry; the second reply carries the caller's list,
  // not just the new favourite.
  envelope(post("/api/v1/glossary/favorites", {{"termId", term}}));
  const Json favourites = envelope(post("/api/v1/glossary/favorites", {{"termId", term}}));
  EXPECT_EQ(favourites["data"], Json::array({term}));
  EXPECT_EQ(envelope(post("/api/v1/glossary/favorites", {{"termId", "nope"}}))["code"], 404);
  // An empty id is present but matches no term, hence 404 in the envelope; a body without `termId`
  // fails validation with HTTP 422.
  EXPECT_EQ(envelope(post("/api/v1/glossary/favorites", {{"termId", ""}}))["code"], 404);
  EXPECT_EQ(post("/api/v1/glossary/favorites", Json::object())->status, 422);
  EXPECT_EQ(envelope(del("/api/v1/glossary/favorites/" + term))["data"], Json::array());

  EXPECT_EQ(envelope(get("/api/v1/glossary/stats/summary"))["data"],
            Json::parse(R"({"totalTerms": 1, "totalTags": 1, "termsWithChildren": 0})"));
}

TEST_F(GovernanceRoutes, PoliciesCrudAndTheirBusinessErrors) {
  wipe({"quality_check_results", "quality_policies"});
  // A caller cannot put a policy in another's name: `created_by` from the body gives way to the
  // signed-in user's id.
  const Json created =
      envelope(post("/api/v1/auth/policies", {{"name", "p"}, {"created_by", "mallory"}}));
  EXPECT_EQ(created["message"], "Created");
  EXPECT_EQ(created["data"]["created_by"], testing::ACTIVE_ID);
  EXPECT_EQ(created["data"]["policy_type"], "quality");
  const std::string id = created["data"]["id"];
  // The type filter respects case, so "QUALITY" misses the policy that "quality" finds.
  EXPECT_EQ(envelope(get("/api/v1/auth/policies?policy_type=QUALITY"))["data"].size(), 0u);
  EXPECT_EQ(envelope(get("/api/v1/auth/policies?policy_type=quality"))["data"].size(), 1u);
  EXPECT_EQ(envelope(get("/api/v1/auth/policies/" + id + "/assets"))["data"], Json::array());
  // Refused by validation, and the listing that follows still holds just the first policy.
  EXPECT_EQ(post("/api/v1/auth/policies", {{"policy_type", "custom"}})->status, 422);
  EXPECT_EQ(envelope(get("/api/v1/auth/policies"))["data"].size(), 1u);

  for (const std::string& path : {std::string("/api/v1/auth/policies/nope"),
                                  std::string("/api/v1/auth/policies/nope/assets")}) {
    const Json reply = envelope(get(path));
    EXPECT_EQ(reply["code"], 404);
    EXPECT_EQ(reply["message"], "Policy not found");
  }
  EXPECT_EQ(envelope(put("/api/v1/auth/policies/nope", Json::object()))["code"], 404);
  // With an unknown policy the check ends at once, before the asset's name matters.
  EXPECT_EQ(envelope(post("/api/v1/auth/policies/nope/check/a.b.c", Json::object()))["code"], 404);
  EXPECT_EQ(envelope(del("/api/v1/auth/policies/" + id))["message"], "Deleted");
  EXPECT_EQ(envelope(del("/api/v1/auth/policies/" + id))["code"], 404);

  // A policy of another type can be stored and read but not run: the check answers 400 in the
  // envelope.
  const std::string governance = envelope(
      post("/api/v1/auth/policies", {{"name", "g"}, {"policy_type", "governance"}}))["data"]["id"];
  const Json refused =
      envelope(post("/api/v1/auth/policies/" + governance + "/check/a.b.c", Json::object()));
  EXPECT_EQ(refused["code"], 400);
  EXPECT_EQ(refused["message"], "Only quality policies can be checked");
}

// Takes the check through no source, two sources and one source for a database, then searches both
// the reply and the log for the password.
TEST_F(GovernanceRoutes, QualityCheckFindsTheOneSourceOfItsDatabaseAndKeepsItsPasswordOut) {
  wipe({"quality_check_results", "quality_policies", "datasources"});
  const std::string password = "s3cret-Passw0rd";
  storage::DataSourceStore& sources = storage::get_datasource_store();
  // Both sources name the database "sales" at a port where no server is expected to answer, so a
  // check that does pick a source fails to connect and scores 0.
  sources.create_datasource({.datasource_id = "old",
                             .name = "old",
                             .host = "127.0.0.1",
                             .port = 1,
                             .database = "sales",
                             .username = "u",
                             .password = password});
  sources.create_datasource({.datasource_id = "new",
                             .name = "new",
                             .datasource_type = catalog::DataSourceType::POSTGRESQL,
                             .host = "127.0.0.1",
                             .port = 1,
                             .database = "sales",
                             .username = "u",
                             .password = password});
  const std::string policy = envelope(post(
      "/api/v1/auth/policies", {{"name", "q"}, {"rules", {{"completeness", 90}}}}))["data"]["id"];

  // The database is the first part of the asset's fqn and is compared with case, so "Sales" does
  // not find the sources of "sales".
  const Json none = envelope(
      post("/api/v1/auth/policies/" + policy + "/check/Sales.public.orders", Json::object()));
  EXPECT_EQ(none["code"], 400);
  EXPECT_EQ(none["message"], "No datasource found for database 'Sales'");
  // Two sources of one database: neither one's host and credentials measure its tables.
  const Json twins = envelope(
      post("/api/v1/auth/policies/" + policy + "/check/sales.public.orders", Json::object()));
  EXPECT_EQ(twins["code"], 400);
  EXPECT_EQ(twins["message"],
            "More than one data source holds database 'sales': the check cannot tell which one "
            "the asset is of");
  // One source is left, so the next check is no longer ambiguous.
  sources.delete_datasource("old");

  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(200);
  // At DEBUG the most talkative lines reach the sink as well, so the search for the password
  // covers them.
  logging_config::set_threshold("ostrel", logging_config::Level::DEBUG);
  auto log = logging_config::logger("ostrel.policies");
  // The sink joins the logger's own for this one request. pop_back removes the last in the list,
  // so nothing else may be added in between.
  log->sinks().push_back(sink);
  // The asset's name contains a slash: the route must take the rest of the path as one name, not
  // stop at "a".
  auto res = post("/api/v1/auth/policies/" + policy + "/check/sales.public.a/b", Json::object());
  log->sinks().pop_back();
  const Json checked = envelope(res);
  EXPECT_EQ(checked["message"], "Check completed");
  EXPECT_EQ(checked["data"]["asset_fqn"], "sales.public.a/b");
  // A source that cannot be reached still gives a completed check, with status "fail", rather than
  // an error reply.
  EXPECT_EQ(checked["data"]["status"], "fail");
  EXPECT_EQ(checked["data"]["score"], 0);
  EXPECT_EQ(res->body.find(password), std::string::npos);
  const auto lines = sink->last_formatted();
  // Without this an empty log would let the password search pass with nothing searched.
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.find(password), std::string::npos) << line;
  EXPECT_NE(lines.back().find("score=0 status=fail"), std::string::npos) << lines.back();
  // The result returned to the caller is the one stored, under the same id.
  EXPECT_EQ(storage::get_policy_store().get_latest_check_result("sales.public.a/b")->at("id"),
            checked["data"]["id"]);
}

// Three tables and a column, with results saved so that old, missing and non-table values would
// each shift a figure if they were counted.
TEST_F(GovernanceRoutes, DataQualityOverviewUsesLatestResultsAndCountsTheWeek) {
  wipe({"quality_check_results", "quality_policies"});
  wipe_assets();
  add_table("db.s.one", 1);
  add_table("db.s.two", 2);
  add_table("db.s.unchecked", 3);
  add_column("db.s.one", "c", 4);
  storage::PolicyStore& policies = storage::get_policy_store();
  const std::string policy = policies.create_policy({{"name", "q"}})->at("id");
  // Results are saved in call order, and that order decides which one is the latest for an asset.
  const auto save = [&](const char* fqn, int score, const char* status, Json completeness) {
    policies.save_check_result({{"policy_id", policy},
                                {"asset_fqn", fqn},
                                {"score", score},
                                {"status", status},
                                {"completeness", completeness}});
  };
  save("db.s.one", 10, "fail", 1.0);
  save("db.s.one", 80, "pass", 90.0);
  save("db.s.two", 85, "warn", nullptr);
  save("db.s.one.c", 5, "fail", 5.0);  // a column never counts

  const Json data = envelope(get("/api/v1/data-quality/overview"))["data"];
  // The latest scores are 80 for "one" and 85 for "two", so (80 + 85) / 2 = 82.5. The earlier 10
  // is superseded, and the unchecked table adds no zero.
  EXPECT_EQ(data["overall_score"], 82.5);
  EXPECT_EQ(data["total_checked"], 2);
  EXPECT_EQ(data["total_assets"], 3);
  EXPECT_EQ(data["status_counts"], Json::parse(R"({"pass": 1, "warn": 1, "fail": 0})"));
  // The null of "db.s.two" is left out of the mean; counted as zero it would give 45.
  EXPECT_EQ(data["dimensions"]["completeness"], 90.0);
  EXPECT_TRUE(data["dimensions"]["completeness"].is_number_float());
  // No result carries a uniqueness, and a mean over nothing is the integer 0, not 0.0.
  EXPECT_TRUE(data["dimensions"]["uniqueness"].is_number_integer());
  // One entry for each checked table, newest first, so the superseded result of "one" is missing.
  ASSERT_EQ(data["recent_checks"].size(), 2u);
  EXPECT_EQ(data["recent_checks"][0]["asset_fqn"], "db.s.two");
  ASSERT_EQ(data["weekly_trend"].size(), 7u);
  // The trend runs from oldest to newest, which puts today in the last of the seven days.
  const Json today = data["weekly_trend"][6];
  EXPECT_EQ(today["date"], timeutil::isoformat(timeutil::utc_now()).substr(0, 10));
  EXPECT_EQ(today["checks"], 3);  // superseded results of the day count too
  // All three table results of the day count: (10 + 80 + 85) / 3 = 58.33, rounded to 58.3.
  EXPECT_EQ(today["avg_score"], 58.3);
  EXPECT_EQ(data["weekly_trend"][0]["avg_score"], 0);
}

TEST_F(GovernanceRoutes, PopularAssetsRankByVersionThenColumnsWithPythonSlices) {
  wipe_assets();
  add_table("db.s.old_v3", 1, 3);
  add_table("db.s.new_v3", 2, 3);
  add_table("db.s.v5", 3, 5);
  // Two columns lift old_v3 above new_v3, which has the same version and is newer: the tie is
  // broken by columns, not by age.
  add_column("db.s.old_v3", "a", 4);
  add_column("db.s.old_v3", "b", 5);
  const auto names = [&](const std::string& query) {
    std::vector<std::string> out;
    // Held in a local so that the array walked below stays alive through the loop.
    const Json reply = envelope(get("/api/v1/insights/popular" + query));
    for (const Json& entry : reply["data"]) {
      out.push_back(entry["name"]);
    }
    return out;
  };
  EXPECT_EQ(names(""), (std::vector<std::string>{"v5", "old_v3", "new_v3"}));
  EXPECT_EQ(names("?limit=2"), (std::vector<std::string>{"v5", "old_v3"}));
  // A limit of zero is accepted and gives an empty list, not the default number of entries.
  EXPECT_EQ(names("?limit=0"), std::vector<std::string>{});
  const Json first = envelope(get("/api/v1/insights/popular"))["data"][1];
  EXPECT_EQ(first["column_count"], 2);
  EXPECT_EQ(first["description"], "");
  EXPECT_EQ(first["tags"], Json::array());
}

TEST_F(GovernanceRoutes, DashboardAndInsightsCountTheCatalogue) {
  wipe({"quality_check_results", "quality_policies", "datasources", "metadata_snapshots"});
  wipe_assets();
  add_table("db.s.t1", 1, 1, testing::ACTIVE_ID);
  add_table("db.s.t2", 2, 1, testing::ACTIVE_ID);
  // The column counts among the assets but has no owner, which keeps the active user's owned count
  // at 2. Being newest, it also leads `recentAssets`.
  add_column("db.s.t1", "c", 3);
  const Json stats = envelope(get("/api/v1/dashboard/stats"))["data"];
  EXPECT_EQ(stats["totalAssets"], 3);
  EXPECT_EQ(stats["totalTables"], 2);
  EXPECT_EQ(stats["totalColumns"], 1);
  EXPECT_EQ(stats["totalDatasources"], 0);
  EXPECT_EQ(stats["recentAssets"][0]["fqn"], "db.s.t1.c");
  EXPECT_EQ(stats["datasources"], Json::array());

  const Json overview = envelope(get("/api/v1/insights/overview"))["data"];
  EXPECT_EQ(overview["total_assets"], 3);
  EXPECT_EQ(overview["type_distribution"]["table"], 2);
  EXPECT_EQ(overview["recent_snapshots"], 0);
  // No checks are stored, so the average falls back to 0 instead of dividing by nothing.
  EXPECT_EQ(overview["quality_trend"]["avg_score"], 0);
  EXPECT_EQ(overview["quality_trend"]["total_table_assets"], 2);

  const Json users = envelope(get("/api/v1/insights/users"))["data"];
  ASSERT_FALSE(users.empty());
  EXPECT_EQ(users[0]["id"], testing::ACTIVE_ID);
  EXPECT_EQ(users[0]["assets_owned"], 2);
}

TEST_F(GovernanceRoutes, FeedsAndSubscriptionsBelongToTheCaller) {
  wipe({"subscriptions", "feed_events"});
  EXPECT_EQ(envelope(get("/api/v1/feeds"))["data"], Json::array());
  for (const char* query : {"limit=-1", "limit=1001"}) {
    EXPECT_EQ(get(std::string("/api/v1/feeds?") + query)->status, 422);
  }
  // A subscription is to a catalogued asset.
  const auto missing = post("/api/v1/subscriptions", {{"asset_fqn", "db/s.t"}});
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(Json::parse(missing->body)["message"], "Asset not found");
  wipe({"column_assets", "table_assets", "assets"}, "ostrel_assets.db");
  catalog::TableAsset table;
  table.id = "id:db/s.t";
  table.type = catalog::AssetType::TABLE;
  table.name = "t";
  table.fqn = "db/s.t";
  storage::get_asset_store().create_asset(table);
  const Json first = envelope(post("/api/v1/subscriptions", {{"asset_fqn", "db/s.t"}}))["data"];
  // The default event types come back as the text of a JSON list.
  EXPECT_EQ(first["event_types"], R"(["update", "create"])");
  // Subscribing again to the same asset keeps the one subscription and its id instead of adding a
  // second.
  const Json second = envelope(post(
      "/api/v1/subscriptions", {{"asset_fqn", "db/s.t"}, {"event_types", {"delete"}}}))["data"];
  EXPECT_EQ(second["id"], first["id"]);
  EXPECT_EQ(envelope(get("/api/v1/subscriptions"))["data"].size(), 1u);
  EXPECT_EQ(post("/api/v1/subscriptions", {{"asset_fqn", nullptr}})->status, 422);
  // The asset's name has a slash in it, so the deletion route must read the whole remaining path.
  EXPECT_EQ(envelope(del("/api/v1/subscriptions/db/s.t"))["message"], "Unsubscribed");
  EXPECT_EQ(envelope(get("/api/v1/subscriptions"))["data"], Json::array());
  // Unsubscribing from something never subscribed to succeeds too.
  EXPECT_EQ(envelope(del("/api/v1/subscriptions/never"))["message"], "Unsubscribed");
}

TEST_F(GovernanceRoutes, ActivityBoundsAndEmptyHistory) {
  wipe({"snapshot_changes", "snapshot_assets", "metadata_snapshots"});
  // An empty `asset_type` is accepted rather than refused as an unknown type.
  EXPECT_EQ(envelope(get("/api/v1/activity?asset_type="))["data"], Json::array());
  for (const char* query : {"limit=-1", "limit=1001", "skip=-1"}) {
    EXPECT_EQ(get(std::string("/api/v1/activity?") + query)->status, 422) << query;
  }
  // 1000 is the largest limit allowed; 1001 was refused above.
  EXPECT_EQ(get("/api/v1/activity?limit=1000")->status, 200);
}

TEST_F(GovernanceRoutes, RoutersMountInOrderAndPolicyPathsReachThePolicyRoutes) {
  std::vector<std::string> tags;
  for (const auto& route : app_->routes.routes()) {
    // Skips untagged routes and folds neighbours with the same tag into one. A router whose routes
    // were split by another's would appear twice and fail the comparison.
    if (!route.tag.empty() && (tags.empty() || tags.back() != route.tag)) tags.push_back(route.tag);
  }
  const std::vector<std::string> expected{
      "analyze",  "dialects",  "projects", "auth",         "datasources", "metadata", "pipelines",
      "glossary", "dashboard", "teams",    "snapshots",    "lineage",     "activity", "tasks",
      "insights", "feeds",     "policies", "data-quality", "health"};
  EXPECT_EQ(tags, expected);
  // The path lies below "/auth", and "auth" is mounted before "policies", so this fails if a route
  // tagged "auth" claims it.
  EXPECT_EQ(app_->routes.find("GET", "/api/v1/auth/policies/p1")->tag, "policies");
}

}  // namespace
}  // namespace ostrel::server::api::routers::governance
