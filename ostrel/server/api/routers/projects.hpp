#pragma once
// Browsing a graph-store file of saved analyses: its projects, a project's analyses and the
// column lineage of one FQN within a project. The caller names the file (`db_path`) in every
// request; it must lie inside the data directory. No token; worker threads.
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::projects {

// Prefix "/projects", tag "projects".
routing::Router router();

}  // namespace ostrel::server::api::routers::projects
