#include "ostrel/server/api/routing/route_table.hpp"

#include <algorithm>
#include <cctype>

#include "ostrel/server/api/routing/http_error.hpp"

namespace ostrel::server::api::routing {
namespace {

// The library keeps `matches` in the request it owns; the table fills it for the route chosen.
std::smatch& matches_of(const httplib::Request& req) {
  return const_cast<httplib::Request&>(req).matches;
}

std::string query_of(const httplib::Request& req) {
  const std::size_t mark = req.target.find('?');
  return mark == std::string::npos ? std::string() : req.target.substr(mark);
}

// Characters a Location keeps as they are; others go out percent-encoded.
std::string location_path(std::string_view path) {
  static constexpr std::string_view KEPT = ":/%#?=@[]!$&'()*+,;-._~";
  std::string out;
  for (const unsigned char c : path) {
    if (std::isalnum(c) != 0 || KEPT.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      static constexpr char HEX[] = "0123456789ABCDEF";
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

std::string allowed_methods(const TableRoute& route) {
  std::vector<std::string> methods = route.methods;
  if (std::find(methods.begin(), methods.end(), "GET") != methods.end()) methods.push_back("HEAD");
  std::string out;
  for (const std::string& method : methods) out += (out.empty() ? "" : ", ") + method;
  return out;
}

}  // namespace

bool TableRoute::takes(std::string_view method) const {
  if (methods.empty()) return true;
  const std::string_view wanted = method == "HEAD" ? std::string_view("GET") : method;
  return std::find(methods.begin(), methods.end(), wanted) != methods.end() ||
         std::find(methods.begin(), methods.end(), method) != methods.end();
}

void RouteTable::add(std::string method, std::string_view path, Handler handler, RouteInfo info,
                     std::string tag) {
  PathPattern pattern(path, info.excluded_prefix);
  routes_.push_back({.methods = {std::move(method)},
                     .pattern = std::move(pattern),
                     .handler = std::move(handler),
                     .info = std::move(info),
                     .tag = std::move(tag)});
}

void RouteTable::mount(std::string_view prefix, Handler handler) {
  routes_.push_back({.methods = {},
                     .pattern = PathPattern(std::string(prefix) + "/{path:path}"),
                     .handler = std::move(handler),
                     .info = {.include_in_schema = false},
                     .tag = {}});
}

void RouteTable::include_router(const Router& router, std::string_view prefix) {
  for (const Route& route : router.routes()) {
    add(route.method, std::string(prefix) + router.prefix() + route.path, route.handler, route.info,
        router.tag());
  }
}

const TableRoute* RouteTable::find(std::string_view method, const std::string& path) const {
  for (const TableRoute& route : routes_) {
    if (route.takes(method) && route.pattern.matches(path)) return &route;
  }
  return nullptr;
}

void RouteTable::dispatch(const httplib::Request& req, httplib::Response& res) const {
  const TableRoute* path_only = nullptr;
  for (const TableRoute& route : routes_) {
    std::smatch groups;
    if (!route.pattern.match(req.path, groups)) continue;
    if (!route.takes(req.method)) {
      if (path_only == nullptr) path_only = &route;
      continue;
    }
    matches_of(req) = std::move(groups);
    try {
      route.handler(req, res);
    } catch (const HttpError& error) {
      send_http_error(res, error);
    } catch (const RequestValidationError& failure) {
      send_validation_error(res, failure);
    }
    return;
  }
  if (path_only != nullptr) {
    send_http_error(res,
                    HttpError(405, "Method Not Allowed", {{"Allow", allowed_methods(*path_only)}}));
    return;
  }
  if (req.path != "/") {
    const std::string twin =
        req.path.back() == '/' ? req.path.substr(0, req.path.size() - 1) : req.path + "/";
    const bool twin_matches = std::any_of(routes_.begin(), routes_.end(), [&](const auto& route) {
      return route.pattern.matches(twin);
    });
    if (twin_matches) {
      const std::string host = req.get_header_value("Host");
      res.status = 307;
      res.set_header("Location", (host.empty() ? std::string() : "http://" + host) +
                                     location_path(twin) + query_of(req));
      return;
    }
  }
  send_http_error(res, HttpError(404, "Not Found"));
}

}  // namespace ostrel::server::api::routing
