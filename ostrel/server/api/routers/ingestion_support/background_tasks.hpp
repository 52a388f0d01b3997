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

// Asks the running tasks to stop at their next step (see below) and waits for them, as the
// server's shutdown does; tasks started later run as usual.
void stop_background_tasks();
// Whether the tasks are asked to stop: a long task looks between its steps and ends early.
bool background_stop_requested();

}  // namespace ostrel::server::api::routers::ingestion_support
