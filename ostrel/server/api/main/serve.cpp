/*
 * Connects an App to the HTTP server through three hooks. The catch-all handlers pass requests to
 * App::handle, with a content reader when the body is still to be read; the pre-routing handler
 * refuses a declared length above the route's limit; the error handler fills in error replies that
 * have no content yet. They all keep a reference to the app, so it must outlive the server's use
 * of them.
 */
#include "ostrel/server/api/main/serve.hpp"

#include <algorithm>
#include <charconv>

#include "ostrel/server/api/routing/catch_all.hpp"
#include "ostrel/server/api/routing/http_error.hpp"

namespace ostrel::server::api::main {
namespace {

// Gives no length for a missing, empty, non-numeric or overflowing header. The whole text must be
// digits: for "12a" the parse stops before the a, so end is not the end of the text.
std::optional<std::size_t> declared_length(const httplib::Request& req) {
  if (!req.has_header("Content-Length")) return std::nullopt;
  const std::string text = req.get_header_value("Content-Length");
  std::size_t length = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return length;
}

std::string reason_phrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 413:
      return "Request Entity Too Large";
    case 414:
      return "Request-URI Too Long";
    case 416:
      return "Requested Range Not Satisfiable";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Error";
  }
}

}  // namespace

void attach(const App& app, routing::ApiHttpServer& server) {
  std::size_t largest = routing::DEFAULT_MAX_BODY_BYTES;
  // The server has one limit for all routes, so it must be the largest; a smaller one would cut
  // off the routes that take more. The pre-routing handler compares with the route's own limit.
  for (const routing::TableRoute& route : app.routes.routes()) {
    largest = std::max(largest, route.info.max_body_bytes);
  }
  server.set_largest_body(largest);

  routing::route_everything_to(
      server, [&app](const httplib::Request& req, httplib::Response& res) { app.handle(req, res); },
      [&app](const httplib::Request& req, httplib::Response& res,
             const httplib::ContentReader& body) { app.handle(req, res, &body); });

  // Runs before the library reads the body.
  server.set_pre_routing_handler([&app](const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::size_t> length = declared_length(req);
    if (!length) return httplib::Server::HandlerResponse::Unhandled;
    const routing::TableRoute* route = app.routes.find(req.method, req.path);
    // A path with no route gets the default limit. A body of exactly the limit passes; one byte
    // more is refused.
    const std::size_t limit = route ? route->info.max_body_bytes : routing::DEFAULT_MAX_BODY_BYTES;
    if (*length <= limit) return httplib::Server::HandlerResponse::Unhandled;
    const std::string detail = route ? route->info.too_large_detail : "Request Entity Too Large";
    app.answer(req, res, [&detail](const httplib::Request&, httplib::Response& reply) {
      routing::send_http_error(reply, routing::HttpError(413, detail));
    });
    // The unread body must not be taken for the next request.
    res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  });

  // Replies the library makes itself (a chunked body over the largest limit, a request line it
  // cannot read) get a JSON detail like every other error.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [&app](const httplib::Request& req, httplib::Response& res) {
        // Any of these marks a reply that already has its content, which must not be overwritten.
        if (!res.body.empty() || res.has_header("Content-Type") || res.content_length_ > 0) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        const int status = res.status;
        app.answer(req, res, [status](const httplib::Request&, httplib::Response& reply) {
          routing::send_http_error(reply, routing::HttpError(status, reason_phrase(status)));
        });
        return httplib::Server::HandlerResponse::Handled;
      }));
}

}  // namespace ostrel::server::api::main
