#pragma once
// The server layer's version, reported as the API version and by the health reply.
#include <string_view>

namespace ostrel::server {

inline constexpr std::string_view VERSION = "0.10.0";

}  // namespace ostrel::server
