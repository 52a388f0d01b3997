/*
 * Runs the lineage routes over HTTP against graphs that each test saves in its own data directory,
 * and tests the name helpers directly. save() writes to the store file the routes read, get()
 * sends the request, and fqns() reduces a reply to the set of node names for comparison. Most
 * expectations are about which saved names an FQN may match: whole name parts only, after the
 * data-source prefix has been taken off.
 */
#include <algorithm>
#include <set>
#include <string>

#include "ostrel/server/api/routers/lineage/traversal.hpp"
#include "ostrel/server/api/routers/test_server.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"

namespace ostrel::server::api::routers {
namespace {

using storage::testing::chain;

class LineageRoutes : public testing::RouteServer {
 protected:
  // The backend lives only for this call, so the store is released before a request opens it.
  // Repeated calls add graphs to the same file.
  void save(const ostrel::lineage::LineageGraph& graph, const std::string& datasource = "") {
    storage::KuzuBackend backend(data_path("ostrel_kuzu.db").string());
    backend.save_graph(graph, "p", datasource);
  }

  // A set ignores order and hides duplicates, so tests that care about the number of nodes check
  // node_count as well.
  static std::set<std::string> fqns(const Json& reply) {
    std::set<std::string> out;
    for (const Json& node : reply["data"]["nodes"]) out.insert(node["fqn"]);
    return out;
  }
};

// One path for each route, all requested without the second argument that makes get() send
// credentials.
TEST_F(LineageRoutes, EveryRouteWantsAnAuthenticatedCaller) {
  for (const std::string path : {"/api/v1/lineage/snapshots", "/api/v1/lineage/snapshots/x",
                                 "/api/v1/lineage/manifest", "/api/v1/lineage/raw.orders"}) {
    auto res = get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401) << path;
    EXPECT_EQ(res->get_header_value("WWW-Authenticate"), "Bearer");
  }
}

TEST_F(LineageRoutes, RequestValuesAreCheckedBeforeTheStoreOpens) {
  struct Case {
    std::string path;
    int status;
  };
  // Depth may run from -1 to 30, so -2 and 31 lie just outside its two ends. A wrong direction
  // answers 400, the other faults 422. The trailing %20 shows that direction is not trimmed,
  // although asset_type is.
  const std::vector<Case> cases = {
      {"/api/v1/lineage/t?direction=Upstream", 400},
      {"/api/v1/lineage/t?direction=both%20", 400},
      {"/api/v1/lineage/t?depth=31", 422},
      {"/api/v1/lineage/t?depth=-2", 422},
      {"/api/v1/lineage/manifest?datasource_id=d&asset_type=table&direction=up", 400},
      {"/api/v1/lineage/manifest?datasource_id=d&asset_type=table&depth=31", 422},
      {"/api/v1/lineage/manifest?asset_type=table", 422},
      {"/api/v1/lineage/snapshots?skip=x", 422},
  };
  for (const Case& c : cases) {
    auto res = get(c.path, true);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << c.path << " " << res->body;
  }
  // This check and the next use positions 0 and 2 of the list, so new cases belong at its end.
  EXPECT_EQ(body(get(cases[0].path, true))["detail"],
            "direction must be upstream, downstream, or both");
  EXPECT_EQ(body(get(cases[2].path, true))["detail"][0]["loc"], Json::array({"query", "depth"}));
  // No refused request may have created the store; this needs a test that saves no graph.
  EXPECT_FALSE(std::filesystem::exists(data_path("ostrel_kuzu.db")));
}

TEST_F(LineageRoutes, FixedPathsComeFirstAndAnyRestIsTheFqn) {
  // The 422 for missing parameters shows that the manifest route took the request: the FQN route
  // requires none and would have answered for an asset named "manifest".
  EXPECT_EQ(get("/api/v1/lineage/manifest", true)->status, 422);
  const Json slashed = body(get("/api/v1/lineage/a/b?asset_type=table", true));
  EXPECT_EQ(slashed["data"]["fqn"], "a/b");
  // An empty rest still reaches the FQN route, and the reply shows the defaults for direction and
  // depth.
  const Json empty = body(get("/api/v1/lineage/", true));
  EXPECT_EQ(empty["message"], "Success");
  EXPECT_EQ(empty["data"]["fqn"], "");
  EXPECT_EQ(empty["data"]["direction"], "both");
  EXPECT_EQ(empty["data"]["depth"], -1);
}

// The snapshot store is the process's one, made in the data directory of its first use: only this
// test touches it.
TEST_F(LineageRoutes, SnapshotsAnswerInTheEnvelope) {
  auto list = get("/api/v1/lineage/snapshots?skip=0&limit=1000", true);
  ASSERT_EQ(list->status, 200) << list->body;
  EXPECT_EQ(body(list), Json::parse(R"({"success": true, "code": 0, "message": "Success",
                                        "data": []})"));
  // The HTTP status stays 200 for an unknown snapshot; the 404 is in the envelope's code.
  auto missing = get("/api/v1/lineage/snapshots/nope", true);
  ASSERT_EQ(missing->status, 200);
  EXPECT_EQ(body(missing), Json::parse(R"({"success": false, "code": 404,
                                           "message": "Lineage snapshot not found", "data": null})"));
}

TEST_F(LineageRoutes, TableStartsAtWholeNamePartsOnly) {
  // The request's "demo.crm.orders" is searched as "orders". It matches "raw.orders.id" after a
  // dot and the "__orders_src__" form, but not "old_orders.id", so the second graph stays out.
  save(chain("a1", {"raw.orders.id", "mart.facts.order_id"}));
  save(chain("a2", {"old_orders.id", "mart.old.id"}));
  save(chain("a3", {"__orders_src__.id", "mart.copy.id"}));
  auto res = get("/api/v1/lineage/demo.crm.orders?asset_type=%20TABLE%20&depth=0", true);
  ASSERT_EQ(res->status, 200) << res->body;
  const Json reply = body(res);
  EXPECT_EQ(reply["data"]["asset_type"], " TABLE ");
  EXPECT_EQ(reply["data"]["depth"], 0);
  // Both mart names are neighbours of a start point, so depth 0 still includes the first step.
  EXPECT_EQ(fqns(reply), (std::set<std::string>{"raw.orders.id", "mart.facts.order_id",
                                                "__orders_src__.id", "mart.copy.id"}));
  EXPECT_EQ(reply["data"]["edge_count"], 2);
  EXPECT_EQ(reply["data"]["node_count"], reply["data"]["nodes"].size());
}

TEST_F(LineageRoutes, ColumnStartsAtTheColumnItself) {
  // The search for "orders" and "customer_id" starts in the middle of this chain, and the default
  // direction "both" brings in its two ends.
  save(chain("a1", {"src.customer_id", "raw.orders.customer_id", "mart.c.customer_id"}));
  // "customer_id_old" only begins with the wanted column name and must not match.
  save(chain("a2", {"x.y", "raw.orders.customer_id_old"}));
  auto res = get("/api/v1/lineage/demo.crm.orders.customer_id?asset_type=column", true);
  const Json reply = body(res);
  EXPECT_EQ(fqns(reply), (std::set<std::string>{"src.customer_id", "raw.orders.customer_id",
                                                "mart.c.customer_id"}));

  auto manifest =
      get("/api/v1/lineage/manifest?datasource_id=demo&asset_type=column&table=orders&column="
          "customer_id&direction=upstream",
          true);
  const Json m = body(manifest);
  EXPECT_EQ(m["message"], "Success");
  // Going upstream leaves out "mart.c.customer_id", which lies downstream of the start.
  EXPECT_EQ(fqns(m), (std::set<std::string>{"src.customer_id", "raw.orders.customer_id"}));
  EXPECT_EQ(m["data"]["schema"], nullptr);

  // Without a dot there is no table to search in, so the reply is empty even though the column
  // name exists in the store.
  auto no_dot = get("/api/v1/lineage/customer_id?asset_type=column", true);
  EXPECT_EQ(body(no_dot)["data"]["node_count"], 0);
}

TEST_F(LineageRoutes, DataSourcesByNameTakeTheNewestAndSchemasWholeParts) {
  // Listed newest first; both carry the database name "demo", and the first match wins.
  datasources_ = {{"new-id", "demo"}, {"old-id", "demo"}};
  save(chain("a1", {"crm.t.a", "crm.t.b"}), "new-id");
  save(chain("a2", {"xcrm.t.c", "crm.u.c"}), "new-id");
  save(chain("a3", {"crm.old.a", "crm.old.b"}), "old-id");

  const Json database = body(get("/api/v1/lineage/demo?asset_type=database", true));
  // All four names saved under "new-id" come back, "xcrm.t.c" included, and nothing saved under
  // "old-id".
  EXPECT_EQ(fqns(database), (std::set<std::string>{"crm.t.a", "crm.t.b", "xcrm.t.c", "crm.u.c"}));

  const Json schema = body(get("/api/v1/lineage/demo.crm?asset_type=schema", true));
  EXPECT_EQ(fqns(schema), (std::set<std::string>{"crm.t.a", "crm.t.b", "crm.u.c"}));
  // Two edges were saved for the source. The one from "xcrm.t.c" to "crm.u.c" goes because its
  // first end is not in the schema.
  EXPECT_EQ(schema["data"]["edge_count"], 1);

  const Json unknown = body(get("/api/v1/lineage/nosuch?asset_type=database", true));
  EXPECT_EQ(unknown["message"], "No datasource found for database 'nosuch'");
  EXPECT_FALSE(unknown["data"].contains("direction"));

  const Json manifest =
      body(get("/api/v1/lineage/manifest?datasource_id=nosuch&asset_type=schema", true));
  EXPECT_EQ(manifest["message"], "No datasource for 'nosuch'");
  // "demo" is a registered source, so the message can only be about the type.
  const Json index =
      body(get("/api/v1/lineage/manifest?datasource_id=demo&asset_type=index", true));
  EXPECT_EQ(index["message"], "Unknown asset_type: index");
}

// A catalogue name's data-source part ends at its first "::", dots and all: the source is found by
// the name its assets carry or, for a catalogue harvested before, by its database as given.
TEST_F(LineageRoutes, CatalogueNamesAreReadAfterTheirDataSourcePrefix) {
  // The file name differs from the prefix "shop.db", so the two ways of finding the source are
  // tested apart.
  const std::string path = "/srv/data/uploaded_databases/shop_1a2b3c4d.db";
  datasources_ = {{.id = "shop-id", .database = path, .asset_prefix = "shop.db"}};
  save(chain("a1", {"orders.id", "__v_src__.id", "v.id"}), "shop-id");
  // Saved under another source, so it must not show up in any reply about the shop.
  save(chain("a2", {"other.k", "sales.x.k"}), "elsewhere");
  const std::set<std::string> of_shop = {"orders.id", "__v_src__.id", "v.id"};
  struct Case {
    std::string fqn, asset_type;
    std::set<std::string> nodes;
  };
  // The schema case is empty because no saved name has "main" as a part. In the last case the
  // local name is just "k", a column without a table, so nothing matches although two saved names
  // end in ".k".
  const std::vector<Case> cases = {
      {"shop.db::main", "database", of_shop}, {path + "::main", "database", of_shop},
      {"shop.db::main", "schema", {}},        {"shop.db::orders", "table", of_shop},
      {"shop.db::main.v", "view", of_shop},   {"shop.db::main.v.id", "column", of_shop},
      {"shop.db::v.id", "column", of_shop},   {"sales.db::k", "column", {}},
  };
  for (const Case& c : cases) {
    // One FQN begins with a slash and contains more, which works because the route takes any rest
    // of the path.
    const Json reply = body(get("/api/v1/lineage/" + c.fqn + "?asset_type=" + c.asset_type, true));
    EXPECT_EQ(reply["message"], "Success") << c.fqn << " " << c.asset_type;
    EXPECT_EQ(fqns(reply), c.nodes) << c.fqn << " " << c.asset_type;
  }
  const Json unknown = body(get("/api/v1/lineage/nosuch.db::main?asset_type=schema", true));
  EXPECT_EQ(unknown["message"], "No datasource found for 'nosuch.db'");
}

TEST(ResolveDatasourceId, UuidsPassAndNamesAreLookedUpAmongAll) {
  std::vector<lineage::DataSourceRecord> many;
  // The name looked up later is the last of 150, so a search that stopped after the first 100
  // would miss it.
  for (int i = 0; i < 150; ++i)
    many.push_back({"id" + std::to_string(i), "db" + std::to_string(i)});
  int calls = 0;
  const lineage::DataSourceList sources = [&] {
    ++calls;
    return many;
  };
  const std::string uuid = "123e4567-e89b-12d3-a456-426614174000";
  EXPECT_EQ(lineage::resolve_datasource_id(uuid, sources), uuid);
  // A UUID in braces also counts as an id and is returned unchanged, braces included.
  EXPECT_EQ(lineage::resolve_datasource_id("{" + uuid + "}", sources), "{" + uuid + "}");
  // Ids pass through without the list of data sources being asked for.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(lineage::resolve_datasource_id("db149", sources), "id149");
  // Without its hyphens the text is looked up as a name, as is the next one with its "z"; neither
  // is registered, so the result is empty.
  EXPECT_EQ(lineage::resolve_datasource_id("123e4567e89b12d3a456426614174000", sources), "");
  EXPECT_EQ(lineage::resolve_datasource_id("123e4567-e89b-12d3-a456-42661417400z", sources), "");
}

TEST(NameParts, NeedleMustStartTheNameOrFollowADot) {
  EXPECT_TRUE(lineage::starts_a_name_part("raw.orders.id", "orders."));
  EXPECT_TRUE(lineage::starts_a_name_part("orders.id", "orders."));
  EXPECT_FALSE(lineage::starts_a_name_part("old_orders.id", "orders."));
  // The first "orders." follows an underscore and does not count; the search has to go on to the
  // second, which follows a dot.
  EXPECT_TRUE(lineage::starts_a_name_part("old_orders.x.orders.id", "orders."));
  EXPECT_TRUE(lineage::ends_with_name("a.t.c", "t.c"));
  EXPECT_TRUE(lineage::ends_with_name("t.c", "t.c"));
  EXPECT_FALSE(lineage::ends_with_name("xt.c", "t.c"));
}

TEST_F(LineageRoutes, StoreFailureIsAnsweredInTheEnvelope) {
  // A directory with something in it stands where the database file belongs, so the store cannot
  // be opened.
  std::filesystem::create_directories(data_path("ostrel_kuzu.db") / "not_a_db");
  auto res = get("/api/v1/lineage/orders", true);
  // The failure shows only in the envelope: the HTTP status is 200 while the code is 500.
  ASSERT_EQ(res->status, 200);
  const Json reply = body(res);
  EXPECT_EQ(reply["success"], false);
  EXPECT_EQ(reply["code"], 500);
  EXPECT_TRUE(reply["message"].get<std::string>().starts_with("Lineage query failed: "));
  EXPECT_EQ(reply["data"], nullptr);
}

}  // namespace
}  // namespace ostrel::server::api::routers
