/*
 * Runs an HTTP server whose idle connections wait in a front instead of holding a worker. An
 * accepted socket takes a slot from its address's count and goes to the front, which calls back
 * with the request's head already buffered. The server then lets the library answer that one
 * request and either returns the socket to the front or ends it. A thread-local record carries the
 * keep-alive decision from the post-routing step back to the serving code. The front exists only
 * from the task queue's construction to its shutdown; sockets arriving outside that span are
 * closed.
 */
#include "ostrel/server/api/routing/http_limits.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "ostrel/server/api/routing/buffered_socket_stream.hpp"

namespace ostrel::server::api::routing {
namespace {

// What the reply of the request a worker is answering decided about its connection. Set by the
// post-routing step, which sees every reply the library writes, just before it is sent.
struct ReplyOutcome {
  const BufferedSocketStream* stream = nullptr;
  std::size_t head_length = 0;
  bool last_request = false;
  // Stays false when the post-routing step never ran; the connection is then closed, as nothing
  // was decided about it.
  bool seen = false;
  bool keep_alive = false;
};

// The post-routing handler is given only request and response, so it finds its connection through
// the thread. This works because the library calls it on the thread that runs process_request.
thread_local ReplyOutcome* current_reply = nullptr;

bool equals_ignoring_case(const std::string& left, const char* right) {
  return ::strcasecmp(left.c_str(), right) == 0;
}

// Whether the connection can carry another request after this reply: nothing of this request
// may be left unread, or it would be parsed as the next one.
bool may_keep_alive(const httplib::Request& req, const httplib::Response& res,
                    const ReplyOutcome& outcome) {
  if (outcome.last_request || req.method.empty()) return false;
  for (auto [it, end] = res.headers.equal_range("Connection"); it != end; ++it) {
    if (equals_ignoring_case(it->second, "close")) return false;
  }
  const std::string connection = req.get_header_value("Connection");
  if (equals_ignoring_case(connection, "close")) return false;
  if (req.version == "HTTP/1.0" && !equals_ignoring_case(connection, "keep-alive")) return false;
  // Such a body declares no length, so the byte count below could not be checked.
  if (req.has_header("Transfer-Encoding")) return false;
  std::size_t declared = 0;
  if (req.has_header("Content-Length")) {
    const std::string text = req.get_header_value("Content-Length");
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), declared);
    if (status != std::errc() || end != text.data() + text.size()) return false;
  }
  // With a head of 200 bytes and Content-Length 50, 250 bytes read allow another request; 200 mean
  // the body was left unread, and the connection must end.
  return outcome.stream->bytes_read() == outcome.head_length + declared;
}

// One `Connection` header, whatever the handlers and the library set.
void settle_connection_headers(const httplib::Request& req, httplib::Response& res) {
  ReplyOutcome* outcome = current_reply;
  if (outcome == nullptr) return;
  outcome->seen = true;
  outcome->keep_alive = may_keep_alive(req, res, *outcome);
  // set_header adds to the headers rather than replacing, so the old values have to go first.
  res.headers.erase("Connection");
  res.headers.erase("Keep-Alive");
  if (outcome->keep_alive) {
    res.set_header("Connection", "keep-alive");
    res.set_header("Keep-Alive", "timeout=" + std::to_string(KEEP_ALIVE_TIMEOUT_SECONDS) +
                                     ", max=" + std::to_string(KEEP_ALIVE_MAX_COUNT));
  } else {
    res.set_header("Connection", "close");
  }
}

// The health probe answers from memory: it must not wait behind analyses or graph-store reads.
bool is_health_probe(std::string_view head) {
  // The blank or "?" marks the end of the path, so "/api/healthz" does not match.
  return head.starts_with("GET /api/health ") || head.starts_with("GET /api/health?");
}

}  // namespace

std::size_t worker_thread_count() {
  // hardware_concurrency may return 0 when it cannot tell. 4 cores give 8 workers, 16 give 16.
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::max<std::size_t>(8, cores);
}

// The library's task queue for accepted connections: it passes each on at once, as the front
// does the waiting. Made when the server starts listening, shut when it stops.
class ApiHttpServer::FrontQueue : public httplib::TaskQueue {
 public:
  explicit FrontQueue(ApiHttpServer& server)
      : server_(server),
        front_({.head_timeout = HEAD_TIMEOUT,
                .idle_timeout = std::chrono::seconds(KEEP_ALIVE_TIMEOUT_SECONDS),
                .workers = worker_thread_count(),
                .express = is_health_probe,
                .max_front_body = DEFAULT_MAX_BODY_BYTES},
               [&server](FrontConnection connection) { server.serve(std::move(connection)); }) {
    server_.front_ = &front_;
  }
  // Runs on the accepting thread, so the work passed in must stay short: it only hands the socket
  // to the front.
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {
    // The pointer is cleared only after stop returns, so a request finishing meanwhile still finds
    // the front.
    front_.stop();
    server_.front_ = nullptr;
  }

 private:
  ApiHttpServer& server_;
  RequestFront front_;
};

// Shared between the server and the slots it gave out, so a slot released after the server is gone
// still has a count to lower.
struct ApiHttpServer::AddressCounts {
  std::size_t per_address = DEFAULT_CONNECTIONS_PER_ADDRESS;
  std::mutex mutex;
  std::unordered_map<std::string, std::size_t> open;
};

namespace {

std::size_t connections_per_address() {
  const char* text = std::getenv(CONNECTIONS_PER_ADDRESS_VARIABLE);
  if (text == nullptr || *text == '\0') return DEFAULT_CONNECTIONS_PER_ADDRESS;
  const std::string_view value(text);
  std::size_t count = 0;
  const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), count);
  // The whole text must be a positive number: "20" gives 20, while "20x", "-1", "0" and a number
  // too large for size_t give the default. Refusing 0 matters, as a limit of 0 would turn every
  // connection away.
  if (status != std::errc() || end != value.data() + value.size() || count == 0) {
    return DEFAULT_CONNECTIONS_PER_ADDRESS;
  }
  return count;
}

// The port is left out, so all connections from one host share a count. If the peer cannot be read
// the result is empty, and such connections are counted together.
std::string peer_address(int sock) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* where =
      peer.ss_family == AF_INET6
          ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr)
          : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&peer)->sin_addr);
  return ::inet_ntop(peer.ss_family, where, text, sizeof text) ? text : "";
}

}  // namespace

std::shared_ptr<void> ApiHttpServer::take_address_slot(const std::string& address) {
  std::shared_ptr<AddressCounts> counts = address_counts_;
  {
    // Check and increment share one lock, or two threads could both take the last place. With a
    // limit of 2, a third connection gets null until one of the first two gives its slot back.
    const std::lock_guard lock(counts->mutex);
    std::size_t& open = counts->open[address];
    if (open >= counts->per_address) return nullptr;
    ++open;
  }
  // Given back when the last copy goes, with the connection.
  struct Slot {
    Slot(std::shared_ptr<AddressCounts> of, std::string at)
        : counts(std::move(of)), address(std::move(at)) {}
    // A copy would lower the count twice for one increment.
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    std::shared_ptr<AddressCounts> counts;
    std::string address;
    ~Slot() {
      const std::lock_guard lock(counts->mutex);
      // Dropping entries at zero keeps the map to addresses with open connections.
      if (--counts->open[address] == 0) counts->open.erase(address);
    }
  };
  return std::make_shared<Slot>(std::move(counts), address);
}

ApiHttpServer::ApiHttpServer() : address_counts_(std::make_shared<AddressCounts>()) {
  address_counts_->per_address = connections_per_address();
  // The library calls this when it starts listening and owns the queue it gets.
  new_task_queue = [this] { return new FrontQueue(*this); };
  set_keep_alive_max_count(KEEP_ALIVE_MAX_COUNT);
  set_keep_alive_timeout(KEEP_ALIVE_TIMEOUT_SECONDS);
  set_read_timeout(BODY_STALL_TIMEOUT.count());
  set_payload_max_length(DEFAULT_MAX_BODY_BYTES);
  set_post_routing_handler(settle_connection_headers);
  // The library's default adds SO_REUSEPORT, with which a second server binds a port that is
  // already served and shares its connections instead of failing.
  set_socket_options([](socket_t sock) {
    // Lets a restarted server bind while old connections on the port are still in TIME_WAIT.
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

bool ApiHttpServer::process_and_close_socket(socket_t sock) {
  RequestFront* front = front_.load();
  if (front == nullptr) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return false;
  }
  std::string address = peer_address(sock);
  std::shared_ptr<void> slot = take_address_slot(address);
  if (!slot) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return false;
  }
  // From here the front holds the socket, and the slot travels with it.
  front->adopt({.sock = sock, .address_slot = std::move(slot), .address = std::move(address)});
  return true;
}

void ApiHttpServer::serve(FrontConnection connection) {
  const int sock = connection.sock;
  BufferedSocketStream stream(sock, std::move(connection.buffered),
                              {.read = BODY_STALL_TIMEOUT,
                               .write = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::seconds(write_timeout_sec_) +
                                   std::chrono::microseconds(write_timeout_usec_))});
  // The request that brings the count to KEEP_ALIVE_MAX_COUNT is the last, as is any served once
  // the listening socket is gone.
  ReplyOutcome outcome{
      .stream = &stream,
      .head_length = connection.head_length,
      .last_request = connection.served + 1 >= KEEP_ALIVE_MAX_COUNT || svr_sock_ == INVALID_SOCKET};
  current_reply = &outcome;
  bool connection_closed = false;
  const bool written = process_request(stream, outcome.last_request, connection_closed, nullptr);
  // The record is a local of this call, so the pointer must not outlast it.
  current_reply = nullptr;
  RequestFront* front = front_.load();
  if (!written || !outcome.seen || front == nullptr) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return;
  }
  if (outcome.keep_alive && !connection_closed) {
    // Bytes of a pipelined next request go back along with the socket, or they would be lost.
    // Moving the slot keeps the connection counted without a gap.
    front->adopt({.sock = sock,
                  .buffered = stream.take_unread(),
                  .served = connection.served + 1,
                  .address_slot = std::move(connection.address_slot),
                  .address = std::move(connection.address)});
  } else {
    // Closing with received bytes unread makes TCP send a reset, which can destroy the reply
    // before the client has read it.
    front->drain_and_close(sock);
  }
}

bool ApiHttpServer::bind(const std::string& host, int port) {
  if (!bind_to_port(host, port)) return false;
  // Linux takes a second listen() on a listening socket as a new backlog.
  ::listen(svr_sock_, LISTEN_BACKLOG);
  return true;
}

int ApiHttpServer::bind_any(const std::string& host) {
  const int port = bind_to_any_port(host);
  // Skipped when binding failed, as there is no socket to listen on; the caller sees the failure
  // in the returned port.
  if (port > 0) ::listen(svr_sock_, LISTEN_BACKLOG);
  return port;
}

}  // namespace ostrel::server::api::routing
