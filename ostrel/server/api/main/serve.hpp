#pragma once
// Puts an application in front of an HTTP server: every request goes to `App::handle`; a body
// larger than its route takes is refused with 413 before it is read.
#include "ostrel/server/api/main/app.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"

namespace ostrel::server::api::main {

void attach(const App& app, routing::ApiHttpServer& server);

}  // namespace ostrel::server::api::main
