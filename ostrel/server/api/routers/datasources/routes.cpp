#include "ostrel/server/api/routers/datasources/handlers.hpp"
#include "ostrel/server/api/routers/ingestion_support/asset_store_target.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"

namespace ostrel::server::api::routers::datasources {

// Tried in this order: "/test" and "/upload" after "/{id}" still reach their own POST handlers,
// while GET "/test" reads a data source of that id.
routing::Router router(DataSourceRouteOptions options) {
  ingestion_support::bind_asset_store_target();
  routing::Router out("/v1/datasources", "datasources");
  out.get("", list_datasources);
  out.get("/{id}", get_datasource);
  out.post("", create_datasource);
  out.put("/{id}", update_datasource);
  out.del("/{id}", delete_datasource);
  out.post("/test", test_connection);
  out.post("/{id}/test", test_datasource_connection);
  out.post("/{id}/sync", [options](const httplib::Request& req, httplib::Response& res) {
    sync_datasource(req, res, options);
  });
  out.stream("POST", "/upload",
             [options](const httplib::Request& req, httplib::Response& res,
                       const httplib::ContentReader& content) {
               upload_database_file(req, res, content, options);
             },
             {.max_body_bytes = options.max_upload_bytes + ingestion_support::UPLOAD_ENVELOPE_BYTES,
              .too_large_detail = "File too large"});
  return out;
}

}  // namespace ostrel::server::api::routers::datasources
