#pragma once
// A route module's collection of routes under one prefix and tag, in the order the module adds
// them; the application copies them into its route table under "/api".
//
//   Router router("/v1/tasks", "tasks");
//   router.get("", list_tasks, {.name = "list_tasks"});
//   router.get("/{task_id}", get_task);   // req.matches[1] is the task id
#include <httplib.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/server/api/routing/http_limits.hpp"

namespace ostrel::server::api::routing {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// A route that reads its body itself, piece by piece (large uploads).
using StreamingHandler =
    std::function<void(const httplib::Request&, httplib::Response&, const httplib::ContentReader&)>;

// Positional path parameter `index` (1-based) of the route that took the request.
inline std::string path_param(const httplib::Request& req, std::size_t index) {
  return req.matches[index];
}

// What the API schema shows of a route and the largest body it takes.
struct RouteInfo {
  std::string name{};         // the handler's name; the schema's operation id and summary
  std::string description{};  // the handler's documentation text
  bool include_in_schema = true;
  std::size_t max_body_bytes = RECORD_MAX_BODY_BYTES;
  std::string too_large_detail = "Request Entity Too Large";
  // A path that begins with this text never matches the route.
  std::string excluded_prefix{};
  // What the route answers when the asset it is asked about does not exist. A reply about an
  // asset the caller may not read is replaced by it, so that the two answer alike.
  Handler answer_as_missing{};
};

struct Route {
  std::string method;
  std::string path;  // relative to the router's prefix
  Handler handler;
  RouteInfo info;
  StreamingHandler streaming{};  // set instead of `handler` for a route that streams its body
};

class Router {
 public:
  Router(std::string prefix, std::string tag) : prefix_(std::move(prefix)), tag_(std::move(tag)) {}

  Router& add(std::string method, std::string path, Handler handler, RouteInfo info = {});
  Router& get(std::string path, Handler handler, RouteInfo info = {});
  Router& post(std::string path, Handler handler, RouteInfo info = {});
  Router& put(std::string path, Handler handler, RouteInfo info = {});
  Router& patch(std::string path, Handler handler, RouteInfo info = {});
  Router& del(std::string path, Handler handler, RouteInfo info = {});
  // The body is not read for `handler`; it reads it through the reader, within `max_body_bytes`.
  Router& stream(std::string method, std::string path, StreamingHandler handler,
                 RouteInfo info = {});

  const std::string& prefix() const { return prefix_; }
  const std::string& tag() const { return tag_; }
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::string prefix_;
  std::string tag_;
  std::vector<Route> routes_;
};

}  // namespace ostrel::server::api::routing
