#pragma once
// The application's routes in registration order, in front of the HTTP library (which sees one
// catch-all per method). The first route whose path and method both match handles a request; a
// route that matches the path only answers 405; else the same path with or without its trailing
// slash is tried and redirected to (307); else 404 {"detail": "Not Found"}. GET routes also take
// HEAD. HttpError and RequestValidationError raised by a handler become their replies here, and
// a store that another process holds becomes 503; every other exception leaves `dispatch` for
// the outer layers.
#include <httplib.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/server/api/routing/path_pattern.hpp"
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routing {

inline constexpr std::string_view STORE_HELD_ELSEWHERE =
    "The data store is held by another process (another server on this data directory?); try "
    "again when it has stopped";

struct TableRoute {
  std::vector<std::string> methods;  // empty: every method (a mounted application)
  PathPattern pattern;
  Handler handler;
  RouteInfo info;
  std::string tag{};
  StreamingHandler streaming{};

  bool takes(std::string_view method) const;
};

class RouteTable {
 public:
  void add(std::string method, std::string_view path, Handler handler, RouteInfo info = {},
           std::string tag = {});
  void add_streaming(std::string method, std::string_view path, StreamingHandler handler,
                     RouteInfo info = {}, std::string tag = {});
  // Every method of every path below `prefix` + "/" goes to `handler`; the rest of the path is
  // req.matches[1]. Mounts are not listed in the API schema.
  void mount(std::string_view prefix, Handler handler);
  void include_router(const Router& router, std::string_view prefix);

  // Decides, once the route's path parameters are in the request, whether another handler
  // answers it instead of the route; null: the route does.
  using Diversion =
      std::function<const Handler*(const TableRoute& route, const httplib::Request& req)>;
  // `body` reads a request body the library has not read; without it the body is in the
  // request already (or there is none). Ordinary routes get it read into the request, refused
  // with 413 past their limit; streaming routes get the reader.
  void dispatch(const httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader* body = nullptr, const Diversion& divert = {}) const;
  // The route that would handle the request, or null.
  const TableRoute* find(std::string_view method, const std::string& path) const;
  const std::vector<TableRoute>& routes() const { return routes_; }

 private:
  std::vector<TableRoute> routes_;
};

}  // namespace ostrel::server::api::routing
