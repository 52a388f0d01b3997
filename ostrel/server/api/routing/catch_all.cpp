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

void route_everything_to(httplib::Server& server, const Handler& handler,
                         const BodyHandler& with_body) {
  route_everything_to(server, handler);
  const std::string any = "[\\s\\S]*";
  // The library offers a request that carries a body to these first, before reading it.
  server.Post(any, with_body);
  server.Put(any, with_body);
  server.Patch(any, with_body);
  server.Delete(any, with_body);
}

}  // namespace ostrel::server::api::routing
