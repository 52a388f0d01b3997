// A viewer denied reading one asset finds no trace of it on any GET route of the API
// description, and cannot favourite or subscribe to it; the totals count what it may read.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ostrel/server/api/routers/governance/governance_test_server.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"
#include "ostrel/storage/lineage_snapshot_store.hpp"
#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::routers::governance {
namespace {

using testing::GovernanceServer;

// Both names share a database and a schema, so what sets their answers apart is the deny on the
// first, not where they live.
constexpr const char* HIDDEN = "warehouse::sales.secret_orders";
constexpr const char* READABLE = "warehouse::sales.open_orders";
constexpr const char* LIMITED_ID = "user-limited";
// Denied tables whose names need SQL's reading of names: a letter beyond ASCII, a blank and a
// hyphen (quoted in SQL).
const char* const ODD_HIDDEN[] = {"warehouse::hr.Zqgehälter", "warehouse::hr.Zq Pay Roll",
                                  "warehouse::hr.zq-payroll2"};
// What would betray a hidden asset: its name, its description (old and new), a value, and the view
// that reads it (hidden with it).
const char* const TRACES[] = {"secret_orders", "margin ledger", "margin notes", "cost-centre-77",
                              "zqgeh",         "zq pay roll",   "zq-payroll2",  "v_margins",
                              "v_pay",         "v_quoted"};

// Stores two assets per call, a table and its one column "amount", a fact the totals checked below
// rest on. The table's name is what follows the last dot, so "warehouse::sales.open_orders" is
// named "open_orders". The active editor owns the table; the column is given no owner.
void add_asset(const std::string& fqn, const std::string& description, const std::string& tag) {
  catalog::TableAsset table;
  table.id = "id:" + fqn;
  table.type = catalog::AssetType::TABLE;
  table.name = fqn.substr(fqn.rfind('.') + 1);
  table.fqn = fqn;
  table.description = description;
  table.tags = {tag};
  table.owner_id = testing::ACTIVE_ID;
  storage::get_asset_store().create_asset(table);
  catalog::ColumnAsset column;
  column.id = "id:" + fqn + ".amount";
  column.type = catalog::AssetType::COLUMN;
  column.name = "amount";
  column.fqn = fqn + ".amount";
  column.table_fqn = fqn;
  column.data_type = "INT";
  storage::get_asset_store().create_asset(column);
}

// Turns each %XX into the byte it stands for, so "Zq%20Pay" becomes "Zq Pay" and can be compared
// with a trace that has a blank. A '%' with fewer than two characters after it is copied as it is,
// and a pair such as "%zz" makes stoi throw.
std::string url_decoded(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
      // Steps over the two digits; the loop's own increment steps over the percent sign.
      at += 2;
    } else {
      out += text[at];
    }
  }
  return out;
}

// Every occurrence of `name` in `text` as NAME: two answers that differ only by the name asked
// about are the same answer.
std::string with_name_as_placeholder(std::string text, const std::string& name) {
  // The search resumes where the placeholder was put, so the name must not be empty or occur
  // within "NAME" itself, or the loop would not end. Case counts: a reply that gave the name back
  // in other letters would keep it and so differ.
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
    text.replace(at, name.size(), "NAME");
  }
  return text;
}

// Puts the denied table within reach of every kind of reply: snapshots, a glossary term, a team, a
// data source, saved analyses, views and a lineage snapshot. The editor makes these, so the stored
// data does hold the hidden names and it is the replies to the limited user that must leave them
// out. Each test gets the whole set afresh, apart from accounts and teams, which are not wiped
// here.
class HiddenAssets : public GovernanceServer {
 protected:
  void SetUp() override {
    // Has to come first: it opens the stores whose tables are emptied next and starts the server
    // that the post and put calls below need.
    GovernanceServer::SetUp();
    // Assets and permissions are kept in a file of their own, hence the second argument. The
    // permissions must go too, as deny() writes the same permission ids again for each test.
    wipe({"column_assets", "table_assets", "assets", "asset_permissions"}, "ostrel_assets.db");
    wipe({"snapshot_changes", "snapshot_assets", "metadata_snapshots", "glossary_asset_relations",
          "glossary_terms", "datasources", "subscriptions"});
    // The base fixture does not open this store; opening it here makes its tables exist before
    // they are emptied near the end of SetUp.
    storage::get_lineage_snapshot_store();
    storage::UserStore& users = storage::get_user_store();
    if (!users.get_user(LIMITED_ID)) {
      users.create_user(LIMITED_ID, "limited", "limited@example.com", "x", catalog::Role::VIEWER);
    }
    // Signed for each test, even when the account is left from an earlier one.
    limited_ = "Bearer " + auth::core::create_access_token({{"sub", LIMITED_ID}});

    add_asset(HIDDEN, "margin ledger", "cost-centre-77");
    add_asset(READABLE, "open book", "cost-centre-12");
    // The deny is on the table alone. Its column gets no entry of its own, so tests that ask for
    // HIDDEN + ".amount" check that the table's deny reaches its columns.
    deny(LIMITED_ID, HIDDEN);
    for (const char* odd : ODD_HIDDEN) {
      add_asset(odd, "", "");
      deny(LIMITED_ID, odd);
    }
    // Two snapshots around a change of its description give activity with old and new values.
    ids_["snapshot_id"] =
        envelope(post("/api/v1/metadata-snapshots", Json::object()))["data"]["id"];
    // Written straight to the store between the two snapshots, so the first holds "margin ledger"
    // and the second "margin notes". Both texts are in TRACES, and a diff or activity reply that
    // showed either side of the change would be caught.
    auto changed = storage::get_asset_store().get_asset(HIDDEN);
    changed->description = "margin notes";
    storage::get_asset_store().update_asset(*changed);
    for (const char* odd : ODD_HIDDEN) {
      auto odd_asset = storage::get_asset_store().get_asset(odd);
      odd_asset->description = "changed";
      storage::get_asset_store().update_asset(*odd_asset);
    }
    // The pair snapshot_id and other_id fills the diff route, oldest first. Neither snapshot holds
    // a view, because the views are created further down.
    ids_["other_id"] = envelope(post("/api/v1/metadata-snapshots", Json::object()))["data"]["id"];

    const std::string term =
        envelope(post("/api/v1/glossary", {{"name", "Margins"}}))["data"]["id"];
    // The term is linked to both tables, so its list has one name to drop and one to keep. The
    // envelope is discarded; the call is wrapped for its check of HTTP 200.
    envelope(put("/api/v1/glossary/" + term + "/assets", {{"assetFqns", {HIDDEN, READABLE}}}));
    ids_["term_id"] = term;

    storage::TeamStore& teams = storage::get_team_store();
    const auto team =
        teams.create_team({.name = "finance", .description = "", .owner_id = testing::ACTIVE_ID});
    ids_["team_id"] = (*team)["id"];
    // The limited user is a member of the very team the hidden table is assigned to, so the team
    // routes show whether membership outweighs the deny. It must not.
    teams.add_member(ids_["team_id"], LIMITED_ID);
    teams.assign_assets(ids_["team_id"], {HIDDEN, READABLE}, testing::ACTIVE_ID);

    // The analyses below are saved under this source, and its database is the part before "::" in
    // the asset names. That is the link by which sales.secret_orders in SQL stands for
    // warehouse::sales.secret_orders in the asset store.
    const auto source = storage::get_datasource_store().create_datasource(
        {.datasource_id = "ds-sales", .name = "sales", .database = "warehouse"});
    ids_["datasource_id"] = source->id;
    auto graph = storage::testing::chain("analysis-hidden",
                                         {"sales.secret_orders.amount", "sales.report.amount"});
    // Here the hidden name stands both in a lineage node and in the SQL, the plainest case; the
    // graphs that follow take away one clue after another.
    graph.sql = "INSERT INTO sales.report SELECT amount FROM sales.secret_orders";
    // SQL names a table as it likes: bare, quoted, in any case; the lineage names follow it.
    auto bare = storage::testing::chain("analysis-bare", {"Secret_Orders.amount", "r.amount"});
    // No schema, and lower case where the node above has "Secret_Orders": neither spelling equals
    // the stored name "secret_orders" with its schema in front, yet both mean that table.
    bare.sql = "insert into r select p.amount from report r join secret_orders p on p.id = r.id";
    auto quoted = storage::testing::chain("analysis-quoted", {"x.a", "r.a"});
    // The nodes x.a and r.a say nothing of the hidden table, so the SQL text is the one place that
    // ties this analysis to it. The same holds for the blank, hyphen and single-quoted graphs
    // below.
    quoted.sql = "INSERT INTO r SELECT a FROM \"SALES\".\"SECRET_ORDERS\"";
    // Unquoted Unicode letters in any case, a quoted blank, a MySQL-quoted hyphen.
    auto unicode = storage::testing::chain("analysis-unicode", {"Zqgehälter.betrag", "r.betrag"});
    unicode.sql = "INSERT INTO r SELECT betrag FROM hr.ZQGEHÄLTER";
    auto blank = storage::testing::chain("analysis-blank", {"x.b", "r.b"});
    blank.sql = "INSERT INTO r SELECT b FROM \"Zq Pay Roll\" WHERE b > 0";
    auto hyphen = storage::testing::chain("analysis-hyphen", {"x.c", "r.c"});
    hyphen.sql = "INSERT INTO r SELECT c FROM `zq-payroll2`";
    // SQLite takes a single-quoted text where a table stands for the table's name.
    auto single_quoted = storage::testing::chain("analysis-single-quoted", {"x.d", "r.d"});
    single_quoted.sql = "INSERT INTO r SELECT d FROM 'zq-payroll2'";
    // A view over the hidden table: an alias hides the table's name in its expressions.
    auto over_view = storage::testing::chain("analysis-view", {"sales.open_orders.id"});
    // This graph is given no SQL, and its nodes are a readable table and the view. It has to be
    // hidden through v_margins, whose definition further down reads the hidden table under the
    // alias p that the edge's expression uses.
    over_view.add_node(storage::testing::column("sales.v_margins", "id"));
    over_view.add_edge(
        lineage::LineageEdge::create({.source_id = "sales.open_orders.id",
                                      .target_id = "sales.v_margins.id",
                                      .transform_expr = "COALESCE(p.amount, o.id)"}));
    // Clears the graphs an earlier test saved, before the backend opens the path; remove_all takes
    // a file or a directory and does not mind a missing one.
    std::filesystem::remove_all(runtime::data_file("ostrel_kuzu.db"));
    storage::KuzuBackend backend(runtime::data_file("ostrel_kuzu.db").string());
    backend.save_graph(graph, "p", "ds-sales");
    backend.save_graph(bare, "p", "ds-sales");
    backend.save_graph(quoted, "p", "ds-sales");
    // A list of pointers, so the loop does not copy the graphs. All of them go into project "p",
    // which the project routes then ask for.
    for (const auto* graph_of_odd_name : {&unicode, &blank, &hyphen, &single_quoted, &over_view}) {
      backend.save_graph(*graph_of_odd_name, "p", "ds-sales");
    }
    // Closed before a test sends a request that names this same database in db_path.
    backend.close();
    catalog::ViewAsset view;
    view.id = "id:warehouse::sales.v_margins";
    view.type = catalog::AssetType::VIEW;
    view.name = "v_margins";
    view.fqn = "warehouse::sales.v_margins";
    // The hidden table is written here in brackets, in mixed case and without its schema, so a
    // plain search of the text for "sales.secret_orders" would not find it.
    view.ddl =
        "CREATE VIEW sales.v_margins AS SELECT o.id FROM open_orders o JOIN [Secret_Orders] p "
        "ON p.id = o.id";
    view.owner_id = testing::ACTIVE_ID;
    // The views have no deny of their own. They are hidden from the limited user solely because
    // their definitions read a hidden table.
    storage::get_asset_store().create_asset(view);
    // Copying keeps the type and the owner; id, name, fqn and ddl must each be replaced, or the
    // copy would repeat those of the first view.
    catalog::ViewAsset pay_view = view;
    pay_view.id = "id:warehouse::hr.v_pay";
    pay_view.name = "v_pay";
    pay_view.fqn = "warehouse::hr.v_pay";
    pay_view.ddl = "CREATE VIEW hr.v_pay AS SELECT b FROM hr.\"Zq Pay Roll\"";
    storage::get_asset_store().create_asset(pay_view);
    catalog::ViewAsset quoted_view = view;
    quoted_view.id = "id:warehouse::hr.v_quoted";
    quoted_view.name = "v_quoted";
    quoted_view.fqn = "warehouse::hr.v_quoted";
    // The table is given as single-quoted text and without its schema, the form the single-quoted
    // analysis uses as well.
    quoted_view.ddl = "CREATE VIEW hr.v_quoted AS select c from 'zq-payroll2'";
    storage::get_asset_store().create_asset(quoted_view);
    wipe({"lineage_snapshot_fqns", "lineage_snapshots"});
    // The affected names mix a hidden and a readable one, so the limited user's reply has to lose
    // one entry.
    ids_["lineage_snapshot_id"] = storage::get_lineage_snapshot_store().create_snapshot(
        {.datasource_id = "ds-sales", .affected_fqns = {HIDDEN, READABLE}})["id"];
  }

  // Adds an entry that takes away reading for one user and one name. The id is built from both, so
  // denying several assets to a user, or one asset to several users, gives distinct ids. The name
  // may also be a bare database such as "warehouse", which then covers what lies in it.
  static void deny(const std::string& user_id, const std::string& fqn) {
    storage::get_asset_store().set_asset_permission(
        {.permission_id = "deny-" + user_id + fqn,
         .user_id = user_id,
         .asset_fqn = fqn,
         .permissions = {catalog::Permission::ASSET_READ},
         .is_deny = true});
  }

  httplib::Result get_as_limited(const std::string& path) const {
    return client().Get(path, auth(limited_));
  }

  std::string limited_;
  // The keys are the slot names written in braces in the request table, without the braces. A
  // lookup with [] adds an empty entry for an unknown key, so a misspelt one reads as an empty id.
  std::map<std::string, std::string> ids_;
};

// Takes the list of routes from the API description the server itself gives, so a GET route added
// there fails this test until the table below has requests for it. The keys must equal the
// described paths letter for letter, and an entry whose path is not described is not sent.
TEST_F(HiddenAssets, NoGetRouteShowsTheDeniedAsset) {
  const std::string kuzu = "db_path=ostrel_kuzu.db";
  // Every GET route of the description, with the requests that reach what it shows.
  const std::map<std::string, std::vector<std::string>> requests = {
      {"/api/analyze/analysis/{analysis_id}",
       {"/api/analyze/analysis/analysis-hidden", "/api/analyze/analysis/analysis-bare",
        "/api/analyze/analysis/analysis-quoted", "/api/analyze/analysis/analysis-unicode",
        "/api/analyze/analysis/analysis-blank", "/api/analyze/analysis/analysis-hyphen",
        "/api/analyze/analysis/analysis-single-quoted", "/api/analyze/analysis/analysis-view"}},
      {"/api/dialects", {"/api/dialects"}},
      {"/api/projects", {"/api/projects?" + kuzu}},
      {"/api/projects/{project}/analyses", {"/api/projects/p/analyses?" + kuzu}},
      {"/api/projects/{project}/lineage",
       {"/api/projects/p/lineage?fqn=sales.report.amount&" + kuzu,
        "/api/projects/p/lineage?fqn=sales.secret_orders.amount&direction=downstream&" + kuzu,
        "/api/projects/p/lineage?fqn=sales.open_orders.id&" + kuzu,
        "/api/projects/p/lineage?fqn=r.betrag&" + kuzu}},
      {"/api/v1/auth/me", {"/api/v1/auth/me"}},
      {"/api/v1/auth/me/favorites", {"/api/v1/auth/me/favorites"}},
      {"/api/v1/auth/users", {"/api/v1/auth/users"}},
      {"/api/v1/auth/users/{user_id}", {"/api/v1/auth/users/" + std::string(LIMITED_ID)}},
      {"/api/v1/auth/audit-log", {"/api/v1/auth/audit-log"}},
      {"/api/v1/auth/roles", {"/api/v1/auth/roles"}},
      {"/api/v1/auth/permissions", {"/api/v1/auth/permissions"}},
      {"/api/v1/auth/roles/{role}/permissions", {"/api/v1/auth/roles/viewer/permissions"}},
      {"/api/v1/auth/assets",
       {"/api/v1/auth/assets", "/api/v1/auth/assets?search=secret",
        "/api/v1/auth/assets?asset_type=view"}},
      {"/api/v1/auth/assets/{asset_fqn}",
       {"/api/v1/auth/assets/sales.secret_orders", "/api/v1/auth/assets/sales.secret_orders.amount",
        "/api/v1/auth/assets/warehouse::sales.secret_orders",
        "/api/v1/auth/assets/warehouse::sales.secret_orders.amount",
        "/api/v1/auth/assets/warehouse::sales.v_margins", "/api/v1/auth/assets/warehouse::hr.v_pay",
        "/api/v1/auth/assets/warehouse::hr.v_quoted",
        "/api/v1/auth/assets/warehouse::hr.Zq%20Pay%20Roll"}},
      {"/api/v1/datasources", {"/api/v1/datasources"}},
      {"/api/v1/datasources/{id}", {"/api/v1/datasources/ds-sales"}},
      {"/api/v1/pipeline-templates", {"/api/v1/pipeline-templates"}},
      {"/api/v1/pipelines", {"/api/v1/pipelines"}},
      {"/api/v1/pipelines/{id}", {"/api/v1/pipelines/none"}},
      {"/api/v1/pipelines/{id}/runs", {"/api/v1/pipelines/none/runs"}},
      {"/api/v1/glossary", {"/api/v1/glossary"}},
      {"/api/v1/glossary/{term_id}", {"/api/v1/glossary/{term_id}"}},
      {"/api/v1/glossary/{term_id}/assets", {"/api/v1/glossary/{term_id}/assets"}},
      {"/api/v1/glossary/favorites/my", {"/api/v1/glossary/favorites/my"}},
      {"/api/v1/glossary/stats/summary", {"/api/v1/glossary/stats/summary"}},
      {"/api/v1/dashboard/stats", {"/api/v1/dashboard/stats"}},
      {"/api/v1/teams", {"/api/v1/teams"}},
      {"/api/v1/teams/my", {"/api/v1/teams/my"}},
      {"/api/v1/teams/{team_id}", {"/api/v1/teams/{team_id}"}},
      {"/api/v1/teams/{team_id}/members", {"/api/v1/teams/{team_id}/members"}},
      {"/api/v1/teams/{team_id}/assets", {"/api/v1/teams/{team_id}/assets"}},
      {"/api/v1/metadata-snapshots", {"/api/v1/metadata-snapshots"}},
      {"/api/v1/metadata-snapshots/{snapshot_id}",
       {"/api/v1/metadata-snapshots/{snapshot_id}", "/api/v1/metadata-snapshots/{other_id}"}},
      {"/api/v1/metadata-snapshots/{snapshot_id}/diff/{other_id}",
       {"/api/v1/metadata-snapshots/{snapshot_id}/diff/{other_id}"}},
      {"/api/v1/lineage/snapshots", {"/api/v1/lineage/snapshots"}},
      {"/api/v1/lineage/snapshots/{snapshot_id}",
       {"/api/v1/lineage/snapshots/{lineage_snapshot_id}"}},
      {"/api/v1/lineage/manifest",
       {"/api/v1/lineage/manifest?datasource_id=ds-sales&asset_type=table",
        "/api/v1/lineage/manifest?datasource_id=ds-sales&asset_type=column",
        "/api/v1/lineage/manifest?datasource_id=ds-sales&asset_type=column&table=secret_orders",
        "/api/v1/lineage/"
        "manifest?datasource_id=ds-sales&asset_type=column&table=sales.secret_orders"}},
      {"/api/v1/lineage/{fqn}",
       {"/api/v1/lineage/sales.secret_orders", "/api/v1/lineage/sales.secret_orders.amount",
        "/api/v1/lineage/warehouse::sales.secret_orders",
        "/api/v1/lineage/sales.report.amount?asset_type=column",
        "/api/v1/lineage/secret_orders?asset_type=table", "/api/v1/lineage/Secret_Orders.amount",
        "/api/v1/lineage/warehouse?asset_type=database",
        "/api/v1/lineage/warehouse.sales?asset_type=schema", "/api/v1/lineage/sales.v_margins",
        "/api/v1/lineage/v_margins?asset_type=view", "/api/v1/lineage/sales.open_orders.id",
        "/api/v1/lineage/hr.Zqgehälter", "/api/v1/lineage/Zqgehälter.betrag?asset_type=column"}},
      {"/api/v1/activity",
       {"/api/v1/activity", "/api/v1/activity?asset_fqn=warehouse::sales.secret_orders"}},
      {"/api/v1/tasks", {"/api/v1/tasks"}},
      {"/api/v1/tasks/{task_id}", {"/api/v1/tasks/none"}},
      {"/api/v1/insights/overview", {"/api/v1/insights/overview"}},
      {"/api/v1/insights/popular", {"/api/v1/insights/popular"}},
      {"/api/v1/insights/users", {"/api/v1/insights/users"}},
      {"/api/v1/feeds", {"/api/v1/feeds"}},
      {"/api/v1/subscriptions", {"/api/v1/subscriptions"}},
      {"/api/v1/auth/policies", {"/api/v1/auth/policies"}},
      {"/api/v1/auth/policies/{policy_id}", {"/api/v1/auth/policies/none"}},
      {"/api/v1/auth/policies/{policy_id}/assets", {"/api/v1/auth/policies/none/assets"}},
      {"/api/v1/data-quality/overview", {"/api/v1/data-quality/overview"}},
      {"/api/health", {"/api/health"}},
  };
  // The editor who owns it sees it: the fixture does put it in those replies.
  EXPECT_NE(get("/api/v1/metadata-snapshots/" + ids_["snapshot_id"])->body.find("secret_orders"),
            std::string::npos);
  EXPECT_NE(get("/api/v1/lineage/sales.secret_orders")->body.find("secret_orders"),
            std::string::npos);

  const Json description = Json::parse(client().Get("/openapi.json")->body);
  std::set<std::string> described;
  for (const auto& [path, operations] : description["paths"].items()) {
    // A path that has only other methods is left out, as the table holds GET requests alone.
    if (operations.contains("get")) described.insert(path);
  }
  for (const std::string& path : described) {
    const auto cases = requests.find(path);
    // Ends the whole test at the first path without requests, so the paths after it in the set
    // stay unchecked in that run.
    ASSERT_NE(cases, requests.end()) << "no request for " << path;
    for (std::string request : cases->second) {
      // Fills the slots in a copy of the request: "/api/v1/teams/{team_id}/members" gets the id of
      // the team made in SetUp. The table could not hold these ids itself without losing the
      // likeness to the described paths.
      for (const auto& [name, id] : ids_) {
        const std::string slot = "{" + name + "}";
        for (auto at = request.find(slot); at != std::string::npos; at = request.find(slot)) {
          request.replace(at, slot.size(), id);
        }
      }
      const auto res = get_as_limited(request);
      ASSERT_TRUE(res) << request;
      // A refusal such as 403 or 404 is a fair answer here; a server error is not, since its
      // empty-handed body would pass the search for traces without showing anything.
      EXPECT_LT(res->status, 500) << request << " " << res->body;
      // The traces are in lower case, so the reply is lowered to catch "Secret_Orders" too. The
      // trace "zqgeh" stops before the umlaut, so the match does not hang on how that letter is
      // lowered.
      const std::string body = text::lower(res->body);
      const std::string asked = text::lower(url_decoded(request));
      // The exception is made trace by trace: a request for sales.secret_orders is excused for
      // "secret_orders", while "margin notes" or "cost-centre-77" in its reply still fails.
      for (const char* trace : TRACES) {
        // What the caller typed may come back as it typed it, as for a missing asset.
        if (asked.find(trace) != std::string::npos) continue;
        EXPECT_EQ(body.find(trace), std::string::npos) << request << ": " << res->body;
      }
    }
  }
}

TEST_F(HiddenAssets, CountsAreOfWhatTheCallerMayReadAndItCannotFollowTheAsset) {
  const Json stats = envelope(get_as_limited("/api/v1/dashboard/stats"))["data"];
  // The two are READABLE and its "amount" column.
  EXPECT_EQ(stats["totalAssets"], 2);
  EXPECT_EQ(stats["totalTables"], 1);
  EXPECT_EQ(stats["totalColumns"], 1);
  // The view reads the hidden table, so the caller's list shows no view and neither do its totals.
  EXPECT_EQ(stats["totalViews"], 0);
  const Json views = envelope(get_as_limited("/api/v1/auth/assets?asset_type=view"))["data"];
  // Compares the list with the total as well as with zero, so the two routes have to apply the
  // same rule.
  EXPECT_EQ(views.size(), stats["totalViews"].get<std::size_t>());
  // The editor counts the odd-named tables with their columns and both views too.
  EXPECT_EQ(envelope(get("/api/v1/dashboard/stats"))["data"]["totalAssets"], 13);
  // The 13 above are five tables, one column for each and these three views: 5 + 5 + 3.
  EXPECT_EQ(envelope(get("/api/v1/dashboard/stats"))["data"]["totalViews"], 3);

  const httplib::Headers as_limited = auth(limited_);
  // The column is tried along with the table, though the deny names the table alone.
  for (const std::string& fqn : {std::string(HIDDEN), std::string(HIDDEN) + ".amount"}) {
    const auto favourite =
        client().Post("/api/v1/auth/me/favorites/" + fqn, as_limited, "", "text/plain");
    // These routes put 404 in the HTTP status and repeat it in the body's code, so both are
    // checked; the snapshot routes further down answer HTTP 200 and carry the 404 in the envelope
    // only.
    EXPECT_EQ(favourite->status, 404) << fqn;
    EXPECT_EQ(Json::parse(favourite->body)["code"], 404) << fqn;
    const auto subscription = client().Post("/api/v1/subscriptions", as_limited,
                                            Json{{"asset_fqn", fqn}}.dump(), "application/json");
    EXPECT_EQ(subscription->status, 404) << fqn;
    EXPECT_EQ(Json::parse(subscription->body)["code"], 404) << fqn;
  }
  // Shows that the refused calls left nothing behind; it relies on SetUp having emptied the
  // subscriptions.
  EXPECT_EQ(envelope(get_as_limited("/api/v1/subscriptions"))["data"], Json::array());
  // The same call succeeds for the readable table, so the refusals above come from the deny and
  // not from a route that turns every viewer away.
  EXPECT_EQ(envelope(client().Post("/api/v1/auth/me/favorites/" + std::string(READABLE), as_limited,
                                   "", "text/plain"))["success"],
            true);
}

// Reading, changing, deleting or favouriting an asset the caller may not read answers exactly as
// for one that does not exist.
TEST_F(HiddenAssets, AHiddenAssetAnswersAsAMissingOne) {
  const httplib::Headers as_limited = auth(limited_);
  // Id, type and name stay the same for whichever asset is asked about; only the fqn is replaced,
  // so it is the one difference between two bodies sent.
  const Json change = {{"id", "id:x"}, {"type", "table"}, {"name", "x"}, {"fqn", "FQN"}};
  // Sends five requests for a name and returns each status with its body. The list is built first,
  // so all five are sent, from left to right, before the first is read. The delete comes before
  // the owner and favourite calls, which would then find the asset gone had it gone through.
  const auto answers = [&](const std::string& fqn) {
    Json body = change;
    body["fqn"] = fqn;
    const std::string path = "/api/v1/auth/assets/" + fqn;
    std::vector<std::string> out;
    for (const auto& res :
         {client().Get(path, as_limited),
          client().Put(path, as_limited, body.dump(), "application/json"),
          client().Delete(path, as_limited),
          client().Post(path + "/owner", as_limited, Json{{"owner_id", LIMITED_ID}}.dump(),
                        "application/json"),
          client().Post("/api/v1/auth/me/favorites/" + fqn, as_limited, "", "text/plain")}) {
      out.push_back(std::to_string(res->status) + " " + res->body);
    }
    return out;
  };
  // The bodies are compared as they are, without the placeholder, so a reply that merely repeated
  // the name asked about would already make the two sides differ.
  EXPECT_EQ(answers(HIDDEN), answers("warehouse::sales.never_made"));
  // The delete among those calls must not have taken effect; equal answers alone would not show
  // that.
  EXPECT_TRUE(storage::get_asset_store().get_asset(HIDDEN));
  // A view that reads the hidden table is hidden with it.
  EXPECT_EQ(answers("warehouse::sales.v_margins"), answers("warehouse::sales.v_never_made"));
  EXPECT_EQ(answers("warehouse::hr.v_quoted"), answers("warehouse::hr.v_never_made"));

  // A saved analysis that reads it is one that does not exist.
  const auto analysis = [&](const std::string& id) {
    const auto res = client().Get("/api/analyze/analysis/" + id, as_limited);
    return std::to_string(res->status) + " " + res->body;
  };
  EXPECT_EQ(analysis("analysis-hidden"), analysis("analysis-never-made"));
  // This graph's nodes are harmless, so the equality holds only if the table is recognised in the
  // SQL's single-quoted text.
  EXPECT_EQ(analysis("analysis-single-quoted"), analysis("analysis-never-made"));

  // Creating an asset tells whether its name is taken: a viewer is refused before the name is
  // looked at.
  const auto create = [&](const std::string& fqn) {
    Json body = change;
    body["fqn"] = fqn;
    const auto res =
        client().Post("/api/v1/auth/assets", as_limited, body.dump(), "application/json");
    return std::to_string(res->status) + " " + res->body;
  };
  // One name is taken and the other is free. If the name were looked up before the role, the first
  // call would report a conflict and the second would not.
  EXPECT_EQ(create(HIDDEN), create("warehouse::sales.never_made"));
  // Equality could also come from two other equal answers, so the status is pinned: rfind from
  // position 0 finds "403 " only at the very start.
  EXPECT_EQ(create(HIDDEN).rfind("403 ", 0), 0u) << create(HIDDEN);
  EXPECT_FALSE(storage::get_asset_store().get_asset("warehouse::sales.never_made"));

  // A team it owns, given a hidden name, a name of nothing and a readable one, lists the last.
  const auto team = storage::get_team_store().create_team(
      {.name = "own-" + uuid4(), .description = "", .owner_id = LIMITED_ID});
  const std::string team_path = "/api/v1/teams/" + (*team)["id"].get<std::string>() + "/assets";
  const auto assigned =
      client().Post(team_path, as_limited,
                    Json{{"assetFqns", {HIDDEN, "warehouse::sales.never_made", READABLE}}}.dump(),
                    "application/json");
  // The reply accepts the three names as a whole and so does not tell which of them is hidden or
  // missing.
  EXPECT_EQ(envelope(assigned)["success"], true) << assigned->body;
  // The hidden name and the name of nothing are left out alike, so the gap does not tell which of
  // them exists.
  EXPECT_EQ(envelope(client().Get(team_path, as_limited))["data"], Json::array({READABLE}));
  // The owner of the assets reads every name assigned.
  EXPECT_EQ(envelope(get(team_path))["data"].size(), 3u);
}

// The lineage of a hidden asset and a subscription to one answer, status and body, as for a
// name nothing has; the name asked about comes back as asked.
TEST_F(HiddenAssets, LineageAndSubscriptionOfAHiddenAssetAnswerAsForAMissingOne) {
  const httplib::Headers as_limited = auth(limited_);
  // Puts the name into the route's single "{}" and returns status and body with the name masked.
  // The slot must be there, as replace throws when find gives npos.
  const auto answer = [&](const std::string& route, const std::string& name) {
    std::string path = route;
    path.replace(path.find("{}"), 2, name);
    const auto res = client().Get(path, as_limited);
    return std::to_string(res->status) + " " + with_name_as_placeholder(res->body, name);
  };
  // Each pair has the same shape, with or without a schema and with the same prefix, so a
  // difference in the answers comes from the first name existing and not from how it is written.
  const std::vector<std::pair<std::string, std::string>> hidden_and_missing = {
      {"sales.secret_orders", "sales.never_made"}, {"secret_orders", "never_made"},
      {"sales.v_margins", "sales.v_never_made"},   {"hr.Zqgehälter", "hr.Zqnever"},
      {"hr.zq-payroll2", "hr.zq-never2"},          {"hr.v_quoted", "hr.v_never_quoted"}};
  // Six pairs over seven routes give 42 comparisons, two requests each. Adding to either list
  // widens the check without further code.
  for (const auto& [hidden, missing] : hidden_and_missing) {
    for (const char* route :
         {"/api/v1/lineage/{}", "/api/v1/lineage/{}?asset_type=table",
          "/api/v1/lineage/{}?asset_type=view&direction=downstream",
          "/api/v1/lineage/{}.amount?asset_type=column&depth=3",
          "/api/v1/lineage/manifest?datasource_id=ds-sales&asset_type=table&table={}",
          "/api/v1/lineage/"
          "manifest?datasource_id=ds-sales&asset_type=column&table={}&column=amount",
          "/api/v1/lineage/manifest?datasource_id=ds-sales&asset_type=view&table={}&depth=2"}) {
      EXPECT_EQ(answer(route, hidden), answer(route, missing)) << route << " " << hidden;
    }
  }
  // The editor who may read it gets its lineage: the graph does hold it.
  EXPECT_EQ(
      envelope(get(
          "/api/v1/lineage/sales.secret_orders.amount?asset_type=column"))["data"]["node_count"],
      2);

  const auto subscribe = [&](const std::string& fqn) {
    const auto res = client().Post("/api/v1/subscriptions", as_limited,
                                   Json{{"asset_fqn", fqn}}.dump(), "application/json");
    return std::to_string(res->status) + " " + with_name_as_placeholder(res->body, fqn);
  };
  // Were the first call accepted, the hidden table would show itself by its status alone; the
  // placeholder removes the name but leaves every other difference.
  EXPECT_EQ(subscribe(HIDDEN), subscribe("warehouse::sales.never_made"));
  EXPECT_EQ(subscribe("warehouse::sales.v_margins"), subscribe("warehouse::sales.never_made"));
}

// A deny on a database hides every table in it, by whatever name SQL gives the table, and its
// lineage answers as a database that does not exist.
TEST_F(HiddenAssets, ADeniedDatabaseHidesItsTablesWhereverSqlNamesThem) {
  const std::string denied_id = "user-no-warehouse";
  storage::UserStore& users = storage::get_user_store();
  // The account outlives the test, but the deny below does not, as SetUp empties the permissions;
  // so the account is made once and the deny each time.
  if (!users.get_user(denied_id)) {
    users.create_user(denied_id, "no-warehouse", "nw@example.com", "x", catalog::Role::VIEWER);
  }
  // One entry on the bare database name, with no entry for any table. A separate account is used
  // because the other tests need the limited user to read open_orders.
  deny(denied_id, "warehouse");
  const httplib::Headers as_denied =
      auth("Bearer " + auth::core::create_access_token({{"sub", denied_id}}));
  // None of these requests contains a trace, so unlike the test over all routes nothing has to be
  // excused. The traces now include open_orders, which lies in the same denied database.
  for (const std::string& request : std::vector<std::string>{
           "/api/analyze/analysis/analysis-bare", "/api/analyze/analysis/analysis-unicode",
           "/api/analyze/analysis/analysis-blank",
           "/api/projects/p/analyses?db_path=ostrel_kuzu.db", "/api/v1/auth/assets",
           "/api/v1/dashboard/stats", "/api/v1/metadata-snapshots/" + ids_["snapshot_id"]}) {
    const auto res = client().Get(request, as_denied);
    ASSERT_TRUE(res) << request;
    const std::string body = text::lower(res->body);
    for (const char* trace :
         {"secret_orders", "open_orders", "zqgeh", "zq pay roll", "v_margins"}) {
      EXPECT_EQ(body.find(trace), std::string::npos) << request << ": " << res->body;
    }
  }
  const auto answer = [&](const std::string& route, const std::string& name) {
    std::string path = route;
    path.replace(path.find("{}"), 2, name);
    const auto res = client().Get(path, as_denied);
    return std::to_string(res->status) + " " + with_name_as_placeholder(res->body, name);
  };
  // In the second route only the part before ".sales" is replaced, so it asks for a schema within
  // a denied database and within one that does not exist.
  for (const char* route :
       {"/api/v1/lineage/{}?asset_type=database", "/api/v1/lineage/{}.sales?asset_type=schema"}) {
    EXPECT_EQ(answer(route, "warehouse"), answer(route, "nowhere")) << route;
  }
}

TEST_F(HiddenAssets, ASnapshotOfASourceNeedsTheSourceAndHoldsWhatTheCallerMayRead) {
  const httplib::Headers as_limited = auth(limited_);
  // An unknown id, an empty one, and one with a quote and SQL words that decodes to "x' OR 1=1--".
  // The empty id must count as a source that is not there and not as no source given; the third
  // must be compared as a plain name, since read as SQL its condition would hold for every row.
  for (const char* id : {"missing", "", "x'%20OR%201=1--"}) {
    const auto res = client().Post("/api/v1/metadata-snapshots?datasource_id=" + std::string(id),
                                   as_limited, "", "application/json");
    EXPECT_EQ(envelope(res)["code"], 404) << id;
  }
  // The limited user takes this snapshot, while the one before it came from the editor and holds
  // the hidden tables. Comparing with just what the caller can read would report those tables as
  // deleted.
  const Json made = envelope(client().Post("/api/v1/metadata-snapshots?datasource_id=ds-sales",
                                           as_limited, "", "application/json"))["data"];
  EXPECT_EQ(made["summary"]["deletes"], 0) << made.dump();
  // It holds the hidden tables and their columns as the last snapshot had them, but counts for
  // the caller only the assets it may read: the open table and its column (the views read hidden
  // tables).
  const Json whole = envelope(
      client().Post("/api/v1/metadata-snapshots", as_limited, "", "application/json"))["data"];
  EXPECT_EQ(whole["assetCount"], 2) << whole.dump();
  // What it could not read is neither read afresh nor taken for deleted.
  auto hidden = storage::get_asset_store().get_asset(HIDDEN);
  // This text is written to the store after the latest snapshot, so it exists nowhere else; a
  // snapshot that contains it must have read the hidden table afresh.
  hidden->description = "margin draft";
  storage::get_asset_store().update_asset(*hidden);
  const Json second = envelope(client().Post("/api/v1/metadata-snapshots?datasource_id=ds-sales",
                                             as_limited, "", "application/json"))["data"];
  // Read back as the editor, from whom nothing is withheld. So the missing "margin draft" and the
  // zero counts describe what was stored, and not what a filter took out of the reply.
  const Json stored =
      envelope(get("/api/v1/metadata-snapshots/" + second["id"].get<std::string>()));
  EXPECT_EQ(stored["data"]["summary"]["deletes"], 0) << stored.dump();
  // The description did change since the last snapshot, yet no update is counted, because the
  // hidden table is carried over as that snapshot had it.
  EXPECT_EQ(stored["data"]["summary"]["updates"], 0) << stored.dump();
  EXPECT_EQ(stored.dump().find("margin draft"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::server::api::routers::governance
