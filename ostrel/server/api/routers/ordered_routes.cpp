/*
 * Turns route declarations into regular expressions and registers them on the HTTP server, which
 * tries the handlers of a method in the order they were added. Real routes go in first, grouped by
 * pattern on the way; the groups then tell which methods still need a 405 answer. Because those
 * answers join the same lists, the ones from an earlier call on a server are tried before the
 * routes of a later call.
 */
#include "ostrel/server/api/routers/ordered_routes.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace ostrel::server::api::routers {
namespace {

constexpr std::string_view METHODS[] = {"GET", "POST", "PUT", "DELETE", "PATCH"};

void register_route(httplib::Server& server, std::string_view method, const std::string& pattern,
                    httplib::Server::Handler handler) {
  if (method == "GET") {
    server.Get(pattern, std::move(handler));
  } else if (method == "POST") {
    server.Post(pattern, std::move(handler));
  } else if (method == "PUT") {
    server.Put(pattern, std::move(handler));
  } else if (method == "DELETE") {
    server.Delete(pattern, std::move(handler));
  } else if (method == "PATCH") {
    server.Patch(pattern, std::move(handler));
  }
}

}  // namespace

std::string path_pattern(std::string_view path) {
  std::string out;
  for (std::size_t pos = 0; pos < path.size();) {
    if (path[pos] == '{') {
      const std::size_t close = path.find('}', pos);
      const std::string_view name = path.substr(pos + 1, close - pos - 1);
      // "/files/{name:path}" becomes "/files/(.*)", while "/files/{id}" becomes "/files/([^/]+)".
      // The name before ":path" must not be empty for the wide form.
      out += name.size() > 5 && name.substr(name.size() - 5) == ":path" ? "(.*)" : "([^/]+)";
      pos = close + 1;
      continue;
    }
    const char c = path[pos++];
    // Literal characters with a meaning in a regular expression are escaped, so "." in a path
    // matches only a dot.
    if (std::string_view(".^$|()[]*+?\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

void add_ordered_routes(httplib::Server& server, const std::string& prefix,
                        std::vector<OrderedRoute> routes) {
  // Pattern -> the methods it serves, in first-registration order of the patterns.
  std::vector<std::pair<std::string, std::vector<std::string>>> methods_of;
  for (OrderedRoute& route : routes) {
    const std::string pattern = path_pattern(prefix + route.path);
    // Patterns are compared, not paths: "/x/{a}" and "/x/{b}" give the same pattern and share one
    // entry.
    auto entry = std::find_if(methods_of.begin(), methods_of.end(),
                              [&](const auto& item) { return item.first == pattern; });
    if (entry == methods_of.end()) {
      methods_of.emplace_back(pattern, std::vector<std::string>{});
      // Adding an entry may move the vector's storage, so the iterator is taken anew.
      entry = methods_of.end() - 1;
    }
    entry->second.push_back(route.method);
    register_route(server, route.method, pattern, guarded(std::move(route.handler)));
  }
  // Tried only after every route of the method, so a real route always wins.
  for (const auto& [pattern, served] : methods_of) {
    std::string allow;
    for (const std::string& method : served) {
      allow += (allow.empty() ? "" : ", ") + method;
      // The server answers HEAD with the GET handlers, so GET and POST give "GET, HEAD, POST".
      if (method == "GET") allow += ", HEAD";
    }
    for (std::string_view method : METHODS) {
      if (std::find(served.begin(), served.end(), method) != served.end()) continue;
      register_route(server, method, pattern,
                     [allow](const httplib::Request&, httplib::Response& res) {
                       res.set_header("Allow", allow);
                       send_json(res, Json::object({{"detail", "Method Not Allowed"}}), 405);
                     });
    }
  }
}

}  // namespace ostrel::server::api::routers
