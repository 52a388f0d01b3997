#pragma once
// The ostrel-server program: address, port and log level from the environment, the web
// application built, its start-up hook run, the start line printed, then the HTTP server until
// SIGINT or SIGTERM. Exit status 0 after a stop or `--help`, 1 for a bad port, a failed build or
// a socket that cannot be bound, 2 for any other argument, 3 when the start-up hook fails.
#include <optional>
#include <string_view>

namespace ostrel::server::program {

inline constexpr int EXIT_STARTUP_FAILED = 3;

// The integer Python's int() reads from the text: white space around, an optional sign, digits
// with single underscores between them; none for anything else.
std::optional<long long> python_int(std::string_view text);

// The operator's line, host and port between the fixed texts, after an empty line.
std::string start_line(std::string_view host, long long port);

int main(int argc, char** argv);

}  // namespace ostrel::server::program
