#pragma once
// The one place that sizes the HTTP server: workers, listen backlog, keep-alive, time and size
// limits. The HTTP library is a prebuilt shared object, so its compile-time defaults cannot be
// changed from here; every server the programs and tests start is configured through
// `ApiHttpServer` instead, so that all of them behave alike.
//
// The library reads each connection on a worker of its own, so a client that sends its head a
// byte at a time holds a worker for as long as it likes, and a line without an end grows without
// bound. `ApiHttpServer` therefore reads heads in a `RequestFront` and lets the library parse and
// answer only requests whose head has arrived whole and within the size limits.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>

#include "ostrel/server/api/routing/request_front.hpp"

namespace ostrel::server::api::routing {

// One worker per core (at least 8): analyses are CPU-bound and each holds its graph while it
// runs, so more workers than cores only raise the peak memory. Waiting clients hold none.
std::size_t worker_thread_count();
// Many clients connect at once; the library's own backlog of 5 drops their SYNs.
inline constexpr int LISTEN_BACKLOG = 1024;
inline constexpr std::size_t KEEP_ALIVE_MAX_COUNT = 100;
inline constexpr std::time_t KEEP_ALIVE_TIMEOUT_SECONDS = 5;
// A request's head must arrive whole within this time.
inline constexpr std::chrono::seconds HEAD_TIMEOUT{10};
// A body that sends nothing for this long is given up.
inline constexpr std::chrono::seconds BODY_STALL_TIMEOUT{30};
// The largest body any route takes but an upload: an analysis's SQL.
inline constexpr std::size_t DEFAULT_MAX_BODY_BYTES = std::size_t{64} << 20;
// A route's body unless it declares another limit: a record, whatever its fields, fits.
inline constexpr std::size_t RECORD_MAX_BODY_BYTES = std::size_t{1} << 20;

// How many connections one client address may hold open at once (more are closed as they come):
// idle connections from one client must not use up the process's files.
inline constexpr const char* CONNECTIONS_PER_ADDRESS_VARIABLE =
    "OSTREL_MAX_CONNECTIONS_PER_ADDRESS";
inline constexpr std::size_t DEFAULT_CONNECTIONS_PER_ADDRESS = 1000;

// An httplib server with the settings above; `bind` re-listens with the larger backlog.
class ApiHttpServer : public httplib::Server {
 public:
  ApiHttpServer();
  // Caps bodies that arrive without a length (chunked) and so escape the per-route check.
  void set_largest_body(std::size_t bytes) { set_payload_max_length(bytes); }
  bool bind(const std::string& host, int port);
  int bind_any(const std::string& host);

 private:
  class FrontQueue;
  // The library's accept loop hands each new connection here.
  bool process_and_close_socket(socket_t sock) override;
  // One request of a connection whose head the front has read.
  void serve(FrontConnection connection);

  // A slot of the connection's address, or null when the address holds all it may.
  std::shared_ptr<void> take_address_slot(const std::string& address);

  // Set while the server listens.
  std::atomic<RequestFront*> front_{nullptr};
  struct AddressCounts;
  std::shared_ptr<AddressCounts> address_counts_;
};

}  // namespace ostrel::server::api::routing
