#pragma once
// Metadata snapshots under "/api/v1/metadata-snapshots": listing, reading with assets and
// changes, comparing two, and taking one of the whole catalog by hand. Every route asks for a
// signed-in, active caller.
#include <httplib.h>

#include <cstddef>

#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::snapshots {

// How many manual snapshots one user makes an hour: each copies the catalogue it may read.
inline constexpr const char* SNAPSHOTS_PER_HOUR_VARIABLE = "OSTREL_SNAPSHOTS_PER_USER_PER_HOUR";
inline constexpr std::size_t DEFAULT_SNAPSHOTS_PER_HOUR = 30;

routing::Router router();

}  // namespace ostrel::server::api::routers::snapshots
