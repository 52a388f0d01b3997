#pragma once
// Cross-origin requests from any origin, with any method and request header; credentials are
// not allowed, so replies carry the wildcard origin. A preflight (OPTIONS with Origin and
// Access-Control-Request-Method) is answered here with 200, the requested headers echoed and a
// cache age of 600 seconds; other requests with an Origin get Access-Control-Allow-Origin "*".
#include <httplib.h>

#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routing {

inline constexpr const char* CORS_ALLOWED_METHODS = "DELETE, GET, HEAD, OPTIONS, PATCH, POST, PUT";
inline constexpr const char* CORS_MAX_AGE = "600";

void cors(const httplib::Request& req, httplib::Response& res, const Handler& next);

}  // namespace ostrel::server::api::routing
