#pragma once
// The single-page front end from the front-end directory, registered after every API route:
// "/assets" as static files when that folder exists, "/" and every other GET path outside
// "/api/" answering a file inside the directory or "index.html". Paths under "/api/" never
// reach it, so an unknown API path keeps its 404 and a wrong method its 405.
#include <filesystem>
#include <optional>

#include "ostrel/server/api/routing/route_table.hpp"

namespace ostrel::server::api::main {

// Registers nothing (and logs so) when the directory holds no "index.html".
void mount_frontend(routing::RouteTable& table);

// The file below `root` that `relative` names, links followed, when it is a regular file that
// lies inside `root` by whole path components; none otherwise.
std::optional<std::filesystem::path> file_inside(const std::filesystem::path& root,
                                                 const std::string& relative);

}  // namespace ostrel::server::api::main
