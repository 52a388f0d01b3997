#pragma once
// What the API schema says of each operation beyond the route table: who may call it, its
// body, its query parameters and its reply. Every route in the schema has an entry.
#include <vector>

#include "ostrel/server/api/routing/openapi.hpp"

namespace ostrel::server::api::main {

inline constexpr const char* TOKEN_URL = "/api/v1/auth/login";

std::vector<routing::OperationDoc> operation_docs();

}  // namespace ostrel::server::api::main
