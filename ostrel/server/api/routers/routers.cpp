#include "ostrel/server/api/routers/routers.hpp"

namespace ostrel::server::api::routers {

void add_package_routes(httplib::Server& server) {
  server.set_payload_max_length(MAX_REQUEST_BODY_BYTES);
  for (const auto& [name, add_routes] : ROUTE_MODULES) add_routes(server);
}

}  // namespace ostrel::server::api::routers
