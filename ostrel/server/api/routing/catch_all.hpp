#pragma once
// Hands every request of every method the HTTP library knows to one handler: the library's own
// router then only feeds the application's route table.
#include <httplib.h>

#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routing {

void route_everything_to(httplib::Server& server, const Handler& handler);

}  // namespace ostrel::server::api::routing
