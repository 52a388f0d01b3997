#include "ostrel/server/api/routing/route_table.hpp"

#include <algorithm>
#include <cctype>

#include "ostrel/server/api/routing/http_error.hpp"
#include "ostrel/util/store_held_elsewhere.hpp"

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

// The path as a Location: percent-encoded where a character is no path character, and with one
// leading slash, as "//host" would send the client to another site.
std::string location_path(std::string_view path) {
  static constexpr std::string_view KEPT = ":/%=@[]!$&'()*+,;-._~";
  while (path.size() > 1 && path[0] == '/' && path[1] == '/') path.remove_prefix(1);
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

// A reader for a request whose body, if any, the library has already read.
const httplib::ContentReader& no_body() {
  static const httplib::ContentReader reader(
      [](httplib::ContentReceiver) { return true; },
      [](httplib::MultipartContentHeader, httplib::ContentReceiver) { return true; });
  return reader;
}

// Past its limit a body is still read, and dropped, for this many bytes: a body a little too long
// then ends on the socket, so that its client reads the refusal instead of a reset connection.
constexpr std::size_t DRAINED_PAST_LIMIT = 64 * 1024;

// Reads the body into the request (form parts into its files) within `limit` bytes; false when
// the body is larger or the connection fails.
bool read_body(const httplib::Request& req, const httplib::ContentReader& body, std::size_t limit) {
  auto& request = const_cast<httplib::Request&>(req);
  std::size_t total = 0;
  // Whether the bytes are to be kept; past the limit, whether reading goes on to drop them.
  const auto within = [&total, limit](std::size_t length) {
    total += length;
    return total <= limit;
  };
  const auto draining = [&total, limit] { return total <= limit + DRAINED_PAST_LIMIT; };
  if (!req.is_multipart_form_data()) {
    const bool read = body([&](const char* data, std::size_t length) {
      if (!within(length)) return draining();
      request.body.append(data, length);
      return true;
    });
    return read && total <= limit;
  }
  httplib::MultipartFormData* current = nullptr;
  const bool read = body(
      [&](const httplib::MultipartFormData& part) {
        current = &request.files.emplace(part.name, part)->second;
        return true;
      },
      [&](const char* data, std::size_t length) {
        if (current == nullptr) return false;
        if (!within(length)) return draining();
        current->content.append(data, length);
        return true;
      });
  return read && total <= limit;
}

void run_route(const TableRoute& route, const httplib::Request& req, httplib::Response& res,
               const httplib::ContentReader* body) {
  if (route.streaming) {
    // Whatever the handler left unread must not be read as the next request.
    res.set_header("Connection", "close");
    route.streaming(req, res, body ? *body : no_body());
    return;
  }
  if (body && !read_body(req, *body, route.info.max_body_bytes)) {
    // What is left of the body must not be read as the next request.
    res.set_header("Connection", "close");
    throw HttpError(413, route.info.too_large_detail);
  }
  route.handler(req, res);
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

void RouteTable::add_streaming(std::string method, std::string_view path, StreamingHandler handler,
                               RouteInfo info, std::string tag) {
  PathPattern pattern(path, info.excluded_prefix);
  routes_.push_back({.methods = {std::move(method)},
                     .pattern = std::move(pattern),
                     .handler = {},
                     .info = std::move(info),
                     .tag = std::move(tag),
                     .streaming = std::move(handler)});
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
    const std::string path = std::string(prefix) + router.prefix() + route.path;
    if (route.streaming) {
      add_streaming(route.method, path, route.streaming, route.info, router.tag());
    } else {
      add(route.method, path, route.handler, route.info, router.tag());
    }
  }
}

const TableRoute* RouteTable::find(std::string_view method, const std::string& path) const {
  for (const TableRoute& route : routes_) {
    if (route.takes(method) && route.pattern.matches(path)) return &route;
  }
  return nullptr;
}

void RouteTable::dispatch(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader* body, const Diversion& divert) const {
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
      if (const Handler* instead = divert ? divert(route, req) : nullptr) {
        // It reads no body: the connection ends with this reply.
        if (body != nullptr) res.set_header("Connection", "close");
        (*instead)(req, res);
      } else {
        run_route(route, req, res, body);
      }
    } catch (const HttpError& error) {
      send_http_error(res, error);
    } catch (const RequestValidationError& failure) {
      send_validation_error(res, failure);
    } catch (const StoreHeldElsewhere&) {
      send_http_error(res,
                      HttpError(503, std::string(STORE_HELD_ELSEWHERE), {{"Retry-After", "5"}}));
    }
    return;
  }
  // No route reads the body: the connection ends with this reply.
  if (body != nullptr) res.set_header("Connection", "close");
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
      // A path only: the Host header is the client's to write.
      res.status = 307;
      res.set_header("Location", location_path(twin) + query_of(req));
      return;
    }
  }
  send_http_error(res, HttpError(404, "Not Found"));
}

}  // namespace ostrel::server::api::routing
