#pragma once
// Hands every request of every method the HTTP library knows to one handler: the library's own
// router then only feeds the application's route table.
#include <httplib.h>

#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routing {

// The library reads every body before `handler` runs.
void route_everything_to(httplib::Server& server, const Handler& handler);

// Bodies are left to `with_body`, which reads them through the reader (or has them read), so
// that each route's limit holds before a byte is stored and uploads can stream.
using BodyHandler =
    std::function<void(const httplib::Request&, httplib::Response&, const httplib::ContentReader&)>;
void route_everything_to(httplib::Server& server, const Handler& handler,
                         const BodyHandler& with_body);

}  // namespace ostrel::server::api::routing
