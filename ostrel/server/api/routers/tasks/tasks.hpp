#pragma once
// Tasks under "/api/v1/tasks": listed by status with paging, created, read, updated and deleted.
// Bodies are JSON objects handed to the store as they are; a missing task is HTTP 404.
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::tasks {

// Prefix "/v1/tasks", tag "tasks".
routing::Router router();

}  // namespace ostrel::server::api::routers::tasks
