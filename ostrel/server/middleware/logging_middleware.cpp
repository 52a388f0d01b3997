/*
 * Surrounds a handler call with an arrival line and an outcome line, timed on a steady clock that
 * changes to the system time cannot disturb.
 */
#include "ostrel/server/middleware/logging_middleware.hpp"

#include <chrono>
#include <exception>

#include "ostrel/server/api/main/log_requests.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::middleware {
namespace {

// Looked up on first use and kept; initialisation of a local static is thread-safe, so concurrent
// first requests are fine.
const std::shared_ptr<spdlog::logger>& logger() {
  static const std::shared_ptr<spdlog::logger> instance =
      logging_config::logger("ostrel.server.api");
  return instance;
}

}  // namespace

void LoggingMiddleware::dispatch(const httplib::Request& req, httplib::Response& res,
                                 const api::routing::Handler& call_next) const {
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  // Computed once so that each line about a request shows the same form of its path.
  const std::string path = api::main::loggable_path(req.path);
  logger()->debug("--> {} {} from {}", req.method, path,
                  req.remote_addr.empty() ? std::string("-") : req.remote_addr);
  try {
    call_next(req, res);
  } catch (const std::exception& error) {
    logger()->error("{} {} -> 500 ({:.1f}ms) ERROR: {}", req.method, path, elapsed(), error.what());
    // Rethrows the original object with its full type, and the completion line below is skipped.
    throw;
  }
  // Status 399 still logs at info; 400 is the first to log as a warning.
  const auto level = res.status >= 400 ? spdlog::level::warn : spdlog::level::info;
  logger()->log(level, "<-- {} {} -> {} ({:.1f}ms)", req.method, path, res.status, elapsed());
}

}  // namespace ostrel::server::middleware
