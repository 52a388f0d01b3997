#pragma once
// The request log on "ostrel.server.api": "%s %s -> %d (%.1fms)" with method, path (without
// query: tokens and passwords may travel there), status and milliseconds on a steady clock; at
// WARNING from status 400, else INFO. An exception from the inner layers is logged at ERROR as
// "... -> 500 (...) UNHANDLED" with its type and text, then passed on unchanged.
#include <httplib.h>

#include <string>
#include <string_view>

#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::main {

void log_requests(const httplib::Request& req, httplib::Response& res,
                  const routing::Handler& call_next);

// The path as it may enter a log line: control characters escaped, so that a decoded "%0A"
// cannot start a forged line.
std::string loggable_path(std::string_view path);

}  // namespace ostrel::server::api::main
