#pragma once
// The programs' version: the API version, the health reply's and the graph driver's user agent.
#include <string_view>

namespace ostrel::runtime {

inline constexpr std::string_view VERSION = "0.10.0";

}  // namespace ostrel::runtime
