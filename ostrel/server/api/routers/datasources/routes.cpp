#include "ostrel/server/api/routers/datasources/handlers.hpp"
#include "ostrel/server/api/routers/ingestion_support/asset_store_target.hpp"
#include "ostrel/server/api/routers/route_support.hpp"

namespace ostrel::server::api::routers::datasources {

// Registered in this order: "/test" and "/upload" after "/{id}" still reach their own POST
// handlers, while GET "/test" reads a data source of that id.
void add_routes(httplib::Server& server, DataSourceRouteOptions options) {
  ingestion_support::bind_asset_store_target();
  const std::string prefix = std::string(API_PREFIX) + "/v1/datasources";
  const std::string id = "/([^/]+)";
  server.Get(prefix, guarded(list_datasources));
  server.Get(prefix + id, guarded(get_datasource));
  server.Post(prefix, guarded(create_datasource));
  server.Put(prefix + id, guarded(update_datasource));
  server.Delete(prefix + id, guarded(delete_datasource));
  server.Post(prefix + "/test", guarded(test_connection));
  server.Post(prefix + id + "/test", guarded(test_datasource_connection));
  server.Post(prefix + id + "/sync",
              guarded([options](const httplib::Request& req, httplib::Response& res) {
                sync_datasource(req, res, options);
              }));
  server.Post(prefix + "/upload", [options](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& content) {
    guarded([&](const httplib::Request& r, httplib::Response& s) {
      upload_database_file(r, s, content, options);
    })(req, res);
  });
}

}  // namespace ostrel::server::api::routers::datasources
