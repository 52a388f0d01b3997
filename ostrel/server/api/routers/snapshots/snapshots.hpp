#pragma once
// Metadata snapshots under "/api/v1/metadata-snapshots": listing, reading with assets and
// changes, comparing two, and taking one of the whole catalog by hand. Every route asks for a
// signed-in, active caller.
#include <httplib.h>

#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::snapshots {

routing::Router router();

}  // namespace ostrel::server::api::routers::snapshots
