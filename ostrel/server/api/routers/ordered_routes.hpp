#pragma once
// Routes declared as (method, path) in the order they are tried, paths written with "{name}"
// for one segment and "{name:path}" for the rest, slashes included. A request whose path fits
// only routes of other methods is answered 405.
#include <httplib.h>

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/server/api/routers/route_support.hpp"

namespace ostrel::server::api::routers {

struct OrderedRoute {
  std::string method;  // "GET", "POST", "PUT", "DELETE", "PATCH"
  std::string path;    // relative to the router's prefix
  RouteHandler handler;
};

// The regular expression of a route path: parameters become capture groups, in order.
std::string path_pattern(std::string_view path);

// Registers `routes` under `prefix` in their order, then the 405 answers.
void add_ordered_routes(httplib::Server& server, const std::string& prefix,
                        std::vector<OrderedRoute> routes);

}  // namespace ostrel::server::api::routers
