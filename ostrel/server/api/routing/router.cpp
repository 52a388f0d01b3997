/*
 * Each registration call appends one record to the router's list and returns the same router, so
 * calls can be chained. The verb helpers pass through add with a fixed upper-case method name,
 * whereas stream builds its record itself. Registering the same method and path twice keeps both
 * records, in call order.
 */
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routing {

Router& Router::add(std::string method, std::string path, Handler handler, RouteInfo info) {
  routes_.push_back({.method = std::move(method),
                     .path = std::move(path),
                     .handler = std::move(handler),
                     .info = std::move(info)});
  return *this;
}

Router& Router::stream(std::string method, std::string path, StreamingHandler handler,
                       RouteInfo info) {
  // The plain handler is left empty, and calling an empty std::function throws
  // std::bad_function_call, so whatever runs a route has to look at `streaming` first.
  routes_.push_back({.method = std::move(method),
                     .path = std::move(path),
                     .handler = {},
                     .info = std::move(info),
                     .streaming = std::move(handler)});
  return *this;
}

Router& Router::get(std::string path, Handler handler, RouteInfo info) {
  return add("GET", std::move(path), std::move(handler), std::move(info));
}
Router& Router::post(std::string path, Handler handler, RouteInfo info) {
  return add("POST", std::move(path), std::move(handler), std::move(info));
}
Router& Router::put(std::string path, Handler handler, RouteInfo info) {
  return add("PUT", std::move(path), std::move(handler), std::move(info));
}
Router& Router::patch(std::string path, Handler handler, RouteInfo info) {
  return add("PATCH", std::move(path), std::move(handler), std::move(info));
}
Router& Router::del(std::string path, Handler handler, RouteInfo info) {
  return add("DELETE", std::move(path), std::move(handler), std::move(info));
}

}  // namespace ostrel::server::api::routing
