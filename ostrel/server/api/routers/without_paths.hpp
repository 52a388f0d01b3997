#pragma once
// Error texts for replies: the stores' errors name files by absolute path, which tells a caller
// how the server is laid out. The full text stays in the log.
#include <string>
#include <string_view>

namespace ostrel::server::api::routers {

// `text` with every absolute path (a word starting with "/") replaced by "<path>".
std::string without_paths(std::string_view text);

}  // namespace ostrel::server::api::routers
