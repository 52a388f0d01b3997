/*
 * Runs tasks on detached threads and counts them in one shared tracker. Starting a task raises the
 * count and its end lowers it; waiting sleeps until the count is zero. Stopping sets a flag that
 * tasks poll, then waits the same way.
 */
#include "ostrel/server/api/routers/ingestion_support/background_tasks.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::api::routers::ingestion_support {
namespace {

struct Tracker {
  std::mutex mutex;
  std::condition_variable idle;
  // Read and changed only under the mutex; the stop flag is atomic and needs no lock.
  int running = 0;
  std::atomic<bool> stopping = false;
};

Tracker& tracker() {
  // Never destroyed: a task may still be ending while static objects go away at exit.
  static Tracker* instance = new Tracker();
  return *instance;
}

}  // namespace

void start_background_task(std::function<void()> task) {
  Tracker& state = tracker();
  {
    // Counted before the thread exists, so a wait that follows at once cannot find zero and return
    // early.
    std::lock_guard lock(state.mutex);
    ++state.running;
  }
  auto body = [task = std::move(task), &state] {
    try {
      task();
    } catch (const std::exception& error) {
      logging_config::logger("ostrel.server.api")
          ->error("Background task failed: {}", error.what());
    } catch (...) {
      logging_config::logger("ostrel.server.api")->error("Background task failed");
    }
    std::lock_guard lock(state.mutex);
    if (--state.running == 0) state.idle.notify_all();
  };
  // If no thread can be created, the body never runs to lower the count. It is taken back here, or
  // a later wait would block forever, and the caller gets the exception.
  try {
    std::thread(std::move(body)).detach();
  } catch (...) {
    std::lock_guard lock(state.mutex);
    if (--state.running == 0) state.idle.notify_all();
    throw;
  }
}

void wait_for_background_tasks() {
  Tracker& state = tracker();
  std::unique_lock lock(state.mutex);
  state.idle.wait(lock, [&state] { return state.running == 0; });
}

void stop_background_tasks() {
  Tracker& state = tracker();
  state.stopping = true;
  wait_for_background_tasks();
  state.stopping = false;
}

bool background_stop_requested() { return tracker().stopping; }

}  // namespace ostrel::server::api::routers::ingestion_support
