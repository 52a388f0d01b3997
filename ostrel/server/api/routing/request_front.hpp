#pragma once
// Reads requests on one thread for every connection, so that a client that sends slowly or not
// at all holds no worker: only a connection whose head, and body within the front's bounds, is
// complete goes to a worker, which hands it back for the next request when the reply allows
// keep-alive. The front also closes what waits too long: a head not complete in its timeout, a
// kept-alive connection idle for its timeout, and, answered with 408, a body slower than its
// minimum rate or past its deadline. A body it has no room to read (its budget, or its client
// address's share of it, taken) is refused with 503, as is one too long for the front while
// the workers it may stream to are all taken: a slow sender never holds more than those. Heads
// whose body framing is ambiguous are refused with 400. The HTTP library still parses and
// answers every request.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ostrel/server/api/routing/request_framing.hpp"

namespace ostrel::server::api::routing {

// A connection between requests: its socket, the bytes already read of its next request and
// how many requests it has carried.
struct FrontConnection {
  int sock = -1;
  std::string buffered{};
  // The bytes of `buffered` that are the head of the next request; 0 while it is not complete.
  std::size_t head_length = 0;
  std::size_t served = 0;
  // Body bytes the front counts against its budget until a worker takes the connection.
  std::size_t reserved = 0;
  // Held while the connection is open: one of the connections its client address may have.
  std::shared_ptr<void> address_slot{};
  // The client's address: its bodies share a part of the front's budget.
  std::string address{};
  // The worker streams this request's body from the socket: it holds one of the streams.
  bool streams_body = false;
};

struct RequestFrontOptions {
  std::chrono::milliseconds head_timeout{10'000};
  std::chrono::milliseconds idle_timeout{5'000};
  // How long a refused connection is read and discarded before it closes, so that the client
  // sees the refusal instead of a reset.
  std::chrono::milliseconds drain_timeout{2'000};
  std::size_t workers = 8;
  // Requests this accepts by their head (cheap ones: the health probe) have workers of their
  // own, so that they never wait behind slow work on the others.
  std::function<bool(std::string_view head)> express{};
  std::size_t express_workers = 2;
  // A body may take body_grace plus one second per min_body_rate bytes, never more than
  // body_timeout.
  std::chrono::milliseconds body_grace{10'000};
  std::size_t min_body_rate = 4096;
  std::chrono::milliseconds body_timeout{120'000};
  // Bodies up to this size are read here whole; a longer one goes to its worker with its head,
  // which refuses it or streams it (uploads).
  std::size_t max_front_body = std::size_t{64} << 20;
  // The body bytes all connections the front reads may hold at once, and those of one client
  // address; past them a body is refused with 503.
  std::size_t body_budget = std::size_t{512} << 20;
  std::size_t address_body_budget = std::size_t{128} << 20;
  // How many bodies too long for the front the workers may stream at once (0: half of them);
  // past it one is refused with 503.
  std::size_t body_streams = 0;
};

// What a 503 from the front asks the client to wait.
inline constexpr int FRONT_RETRY_AFTER_SECONDS = 5;

class RequestFront {
 public:
  // `serve` runs on a worker with a complete head in `buffered`.
  using Serve = std::function<void(FrontConnection)>;

  RequestFront(RequestFrontOptions options, Serve serve);
  ~RequestFront();
  RequestFront(const RequestFront&) = delete;
  RequestFront& operator=(const RequestFront&) = delete;

  // A new connection, or one a worker has answered and keeps alive.
  void adopt(FrontConnection connection);
  // After a refusal: discarded reads until the client stops or the drain times out.
  void drain_and_close(int sock);
  // Closes every connection the front holds and waits for the workers.
  void stop();

 private:
  struct Held {
    enum class Phase { IDLE, HEAD, BODY, DRAIN };
    FrontConnection connection;
    Phase phase = Phase::HEAD;
    std::chrono::steady_clock::time_point deadline;
    // BODY: where the body started, where it ends (a length), or its decoder (chunked).
    std::chrono::steady_clock::time_point body_start{};
    std::size_t body_end = 0;
    std::unique_ptr<ChunkedDecoder> chunked{};
  };
  void run();
  void add_pending();
  // False when the connection is no longer the front's (handed on or closed).
  bool read_from(Held& held);
  bool scan(Held& held);
  // After a whole head: hands the request on, or starts reading its body.
  bool start_body(Held& held, const BodyFraming& framing);
  bool read_body(Held& held);
  bool body_complete(Held& held);
  bool hand_on(Held& held);
  // Counts `bytes` against the budget and the address's share; false, counting nothing, when
  // they do not fit.
  bool reserve(FrontConnection& connection, std::size_t bytes);
  void unreserve(FrontConnection& connection, std::size_t bytes);
  void refuse(Held& held, int status);
  void hand_to_worker(FrontConnection connection);

  RequestFrontOptions options_;
  Serve serve_;
  int epoll_ = -1;
  int wake_ = -1;
  std::mutex mutex_;
  std::vector<FrontConnection> pending_;
  std::vector<int> pending_drains_;
  bool stopping_ = false;
  // Only the reader thread touches these connections.
  std::unordered_map<int, Held> held_;
  std::atomic<std::size_t> body_bytes_{0};
  std::mutex address_bytes_mutex_;
  std::unordered_map<std::string, std::size_t> address_bytes_;
  std::atomic<std::size_t> body_streams_{0};

  // The workers: a queue of connections with complete heads, one for each lane.
  struct Lane {
    std::condition_variable ready_signal;
    std::deque<FrontConnection> ready;
  };
  void work(Lane& lane);
  std::mutex work_mutex_;
  Lane main_lane_;
  Lane express_lane_;
  bool workers_stop_ = false;
  std::vector<std::thread> workers_;
  std::thread reader_;
};

}  // namespace ostrel::server::api::routing
