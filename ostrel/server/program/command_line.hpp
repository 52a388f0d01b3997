#pragma once
// What ostrel-server says about its command line: it takes no arguments, only environment
// variables, so that a mistyped option never starts a server on every interface.
#include <string>

namespace ostrel::server::program {

inline constexpr int EXIT_USAGE = 2;

// The one line printed before a refusal of arguments.
std::string usage_line();

// `--help`: the usage line and every environment variable the server reads, with its default.
std::string help_text();

}  // namespace ostrel::server::program
