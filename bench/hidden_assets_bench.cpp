// Hidden against missing: a viewer denied one table of a catalogue of 5,000 tables and 500 views
// asks for that table and for a name nothing has, in turns, over loopback to an in-process
// server: the asset, its lineage, its manifest and a favourite. Prints the mean time of each
// (over 60 rounds) and their ratio; the two should cost alike. Arguments are ignored.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/in_process_server.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace {

namespace catalog = ostrel::catalog;
namespace storage = ostrel::storage;
using Clock = std::chrono::steady_clock;

// A route sends 120 requests, and each mean rests on 60 times.
constexpr int ROUNDS = 60;
// The created user, the deny rule and the token's subject all use this id; if they differed, the
// rule would not concern the viewer who asks.
constexpr const char* VIEWER_ID = "bench-viewer";

void fill_catalogue() {
  storage::AssetStore& assets = storage::get_asset_store();
  std::vector<catalog::DataAsset*> records;
  // Sized up front because records keeps pointers into it: growing the vector later could move the
  // elements and leave those pointers dangling. It must also outlive the upsert below.
  std::vector<catalog::TableAsset> tables(5000);
  for (int t = 0; t < 5000; ++t) {
    catalog::TableAsset& table = tables[t];
    table.id = "t" + std::to_string(t);
    table.type = catalog::AssetType::TABLE;
    table.name = "table_" + std::to_string(t);
    table.fqn = "wh::sales.table_" + std::to_string(t);
    records.push_back(&table);
  }
  std::vector<catalog::ViewAsset> views(500);
  for (int v = 0; v < 500; ++v) {
    catalog::ViewAsset& view = views[v];
    view.id = "v" + std::to_string(v);
    view.type = catalog::AssetType::VIEW;
    view.name = "view_" + std::to_string(v);
    view.fqn = "wh::sales.view_" + std::to_string(v);
    // View v reads tables 7v and 7v+1, so the last view, 499, reads 3493 and 3494. Every table
    // named exists, and none is the denied table_4999.
    view.ddl = "CREATE VIEW sales.view_" + std::to_string(v) +
               " AS SELECT a.id, b.amount FROM sales.table_" + std::to_string(v * 7) +
               " a JOIN sales.table_" + std::to_string(v * 7 + 1) + " b ON a.id = b.id";
    records.push_back(&view);
  }
  assets.upsert_assets(records, [](const catalog::DataAsset&, const std::exception&) {});
  // The FQN has to equal the one built above for t = 4999, which main asks for as the hidden name.
  assets.set_asset_permission({.permission_id = "deny",
                               .user_id = VIEWER_ID,
                               .asset_fqn = "wh::sales.table_4999",
                               .permissions = {catalog::Permission::ASSET_READ},
                               .is_deny = true});
}

double mean_ms(const std::vector<double>& values) {
  double total = 0;
  for (double value : values) total += value;
  return values.empty() ? 0 : total / static_cast<double>(values.size());
}

}  // namespace

int main() {
  // Comes first, since its constructor points OSTREL_DATA_DIR at a fresh directory before the
  // stores are asked for below, and returns once the server is running. The client, declared
  // later, is destroyed before it.
  const ostrel::bench::InProcessServer server;
  storage::get_user_store().create_user(VIEWER_ID, "viewer", "viewer@example.com", "x",
                                        catalog::Role::VIEWER);
  fill_catalogue();
  const httplib::Headers viewer = {
      {"Authorization",
       "Bearer " + ostrel::server::auth::core::create_access_token({{"sub", VIEWER_ID}})}};

  struct Route {
    const char* name;
    std::string method;
    std::string path;  // NAME stands for the table asked about
  };
  const std::vector<Route> routes = {
      {"GET asset", "GET", "/api/v1/auth/assets/wh::sales.NAME"},
      {"lineage", "GET", "/api/v1/lineage/sales.NAME?asset_type=table"},
      {"manifest", "GET", "/api/v1/lineage/manifest?datasource_id=wh&asset_type=table&table=NAME"},
      {"favourite", "POST", "/api/v1/auth/me/favorites/wh::sales.NAME"},
  };
  httplib::Client client("127.0.0.1", server.port);
  client.set_read_timeout(60, 0);
  std::printf("%-10s %12s %12s %8s\n", "route", "hidden ms", "missing ms", "ratio");
  for (const Route& route : routes) {
    std::vector<double> hidden;
    std::vector<double> missing;
    for (int round = 0; round < ROUNDS; ++round) {
      // The names alternate within a round, so that warm-up or drift of the machine falls on both
      // alike. Each pair points to the vector that takes its times.
      for (const auto& [times, name] :
           {std::pair{&hidden, "table_4999"}, std::pair{&missing, "nothing"}}) {
        std::string path = route.path;
        // The 4 is the length of NAME; a route path without that placeholder would make replace
        // throw.
        path.replace(path.find("NAME"), 4, name);
        const auto begin = Clock::now();
        const auto res = route.method == "GET" ? client.Get(path, viewer)
                                               : client.Post(path, viewer, "", "text/plain");
        times->push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        // Only a request without any HTTP response counts as no reply; a status such as 404 is
        // still a reply.
        if (!res) std::printf("no reply for %s\n", path.c_str());
      }
    }
    // A ratio above 1 means the hidden table costs more: 3 ms against 2 ms prints 1.50.
    std::printf("%-10s %12.2f %12.2f %8.2f\n", route.name, mean_ms(hidden), mean_ms(missing),
                mean_ms(hidden) / mean_ms(missing));
  }
  return 0;
}
