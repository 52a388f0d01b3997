#include "ostrel/server/api/routing/catch_all.hpp"

namespace ostrel::server::api::routing {

void route_everything_to(httplib::Server& server, const Handler& handler) {
  // Decoded paths may hold line breaks, which "." does not take.
  const std::string any = "[\\s\\S]*";
  server.Get(any, handler);
  server.Post(any, handler);
  server.Put(any, handler);
  server.Patch(any, handler);
  server.Delete(any, handler);
  server.Options(any, handler);
}

}  // namespace ostrel::server::api::routing
