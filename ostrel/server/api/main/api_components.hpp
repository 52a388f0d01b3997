#pragma once
// The wire records the API schema shows as component schemas, by name.
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::main {

Json api_components();

}  // namespace ostrel::server::api::main
