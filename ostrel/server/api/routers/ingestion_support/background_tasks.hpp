#pragma once
// The threads that synchronisations and pipeline runs start. They are tracked so the server's
// shutdown can wait for them while the stores they use still exist; each task catches whatever
// it throws, so no thread ends the process.
#include <functional>

namespace ostrel::server::api::routers::ingestion_support {

// Runs `task` on a thread of its own and returns at once.
void start_background_task(std::function<void()> task);

// Blocks until every task started so far has ended.
void wait_for_background_tasks();

}  // namespace ostrel::server::api::routers::ingestion_support
