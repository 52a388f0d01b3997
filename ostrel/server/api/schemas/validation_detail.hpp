#pragma once
// The body of a 422 reply: {"detail": [{"type", "loc", "msg"}, ...]}, one entry per failed field,
// located under `where` ("body"). Input values are never echoed: a body may carry passwords.
#include <string_view>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::schemas {

Json validation_detail(const ValidationError& error, std::string_view where = "body");

}  // namespace ostrel::server::api::schemas
