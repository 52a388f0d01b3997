#pragma once
// GET /api/health: no token, reads nothing, cannot fail.
#include "ostrel/server/version.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::main {

inline Json health() { return {{"status", "ok"}, {"version", VERSION}}; }

}  // namespace ostrel::server::api::main
