#pragma once
// GET /api/health: no token, reads nothing, cannot fail.
#include "ostrel/util/json.hpp"
#include "ostrel/util/runtime/version.hpp"

namespace ostrel::server::api::main {

inline Json health() { return {{"status", "ok"}, {"version", runtime::VERSION}}; }

}  // namespace ostrel::server::api::main
