#pragma once
// The one place that sizes the HTTP server: worker pool, listen backlog, keep-alive and body
// limits. The HTTP library is a prebuilt shared object, so its compile-time defaults cannot be
// changed from here; every server the programs and tests start is configured through
// `ApiHttpServer` instead, so that all of them behave alike.
#include <httplib.h>

#include <cstddef>
#include <ctime>

namespace ostrel::server::api::routing {

// One worker per core (at least 8): analyses are CPU-bound and each holds its graph while it
// runs, so more workers than cores only raise the peak memory. An idle keep-alive connection
// holds a worker for at most KEEP_ALIVE_TIMEOUT_SECONDS.
std::size_t worker_thread_count();
// Many clients connect at once; the library's own backlog of 5 drops their SYNs.
inline constexpr int LISTEN_BACKLOG = 1024;
inline constexpr std::size_t KEEP_ALIVE_MAX_COUNT = 100;
inline constexpr std::time_t KEEP_ALIVE_TIMEOUT_SECONDS = 5;
// Bodies of ordinary routes; a route may declare another limit (uploads).
inline constexpr std::size_t DEFAULT_MAX_BODY_BYTES = std::size_t{64} << 20;

// An httplib server with the settings above; `bind` re-listens with the larger backlog.
class ApiHttpServer : public httplib::Server {
 public:
  ApiHttpServer();
  // Caps bodies that arrive without a length (chunked) and so escape the per-route check.
  void set_largest_body(std::size_t bytes) { set_payload_max_length(bytes); }
  bool bind(const std::string& host, int port);
  int bind_any(const std::string& host);
};

}  // namespace ostrel::server::api::routing
