/*
 * Wraps a handler with the cross-origin headers. A preflight is answered on the spot and never
 * reaches the next handler; other requests pass through, and those without an Origin get no extra
 * header.
 */
#include "ostrel/server/api/routing/cors.hpp"

namespace ostrel::server::api::routing {

void cors(const httplib::Request& req, httplib::Response& res, const Handler& next) {
  if (!req.has_header("Origin")) {
    next(req, res);
    return;
  }
  if (req.method == "OPTIONS" && req.has_header("Access-Control-Request-Method")) {
    res.status = 200;
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_header("Access-Control-Allow-Methods", CORS_ALLOWED_METHODS);
    res.set_header("Access-Control-Max-Age", CORS_MAX_AGE);
    // Echoed by name because a wildcard would not cover Authorization in a browser's check.
    if (req.has_header("Access-Control-Request-Headers")) {
      res.set_header("Access-Control-Allow-Headers",
                     req.get_header_value("Access-Control-Request-Headers"));
    }
    res.set_content("OK", "text/plain; charset=utf-8");
    return;
  }
  next(req, res);
  res.set_header("Access-Control-Allow-Origin", "*");
}

}  // namespace ostrel::server::api::routing
