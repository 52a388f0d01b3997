/*
 * Runs one epoll thread that reads requests and a set of worker threads that answer them. A socket
 * enters through adopt, which queues it and wakes the reader by an eventfd; the reader moves it
 * through the phases in held_ as bytes arrive, and hand_on passes the complete request to a worker
 * lane. refuse and drain_and_close put a socket in DRAIN instead, where its input is discarded.
 * mutex_ guards what other threads queue for the reader, work_mutex_ guards the lanes, and
 * address_bytes_mutex_ guards the counts by address that reader and workers both change.
 */
#include "ostrel/server/api/routing/request_front.hpp"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <unordered_map>

#include "ostrel/server/api/routing/request_head.hpp"

namespace ostrel::server::api::routing {
namespace {

using Clock = std::chrono::steady_clock;

// What a head may bring along: the head itself and the first bytes of a body.
constexpr std::size_t MAX_BUFFERED_BYTES = MAX_HEAD_BYTES + (std::size_t{16} << 10);

// One thread reads all held sockets, so a recv that blocked on one would stall the rest. The flag
// is not cleared when the socket goes to a worker.
void set_non_blocking(int sock) {
  const int flags = ::fcntl(sock, F_GETFL, 0);
  if (flags >= 0) ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
}

void close_socket(int sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

std::string_view reason_of(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 414:
      return "Request-URI Too Long";
    case 503:
      return "Service Unavailable";
    // Stands for 431. A status without a case of its own gets this text too.
    default:
      return "Request Header Fields Too Large";
  }
}

std::string refusal(int status) {
  const std::string reason(reason_of(status));
  // For 400 this is {"detail":"Bad Request"}, 24 bytes, which is the Content-Length sent. The
  // reason goes in unescaped, so it must hold no quote or backslash.
  const std::string body = R"({"detail":")" + reason + R"("})";
  // Starts with CR LF and ends without one, because it is joined on right after the Content-Length
  // value.
  const std::string retry =
      status == 503 ? "\r\nRetry-After: " + std::to_string(FRONT_RETRY_AFTER_SECONDS) : "";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         retry + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

RequestFront::RequestFront(RequestFrontOptions options, Serve serve)
    : options_(options), serve_(std::move(serve)) {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot start the request reader");
  // run tells the eventfd from the sockets by this number.
  epoll_event event{.events = EPOLLIN, .data = {.fd = wake_}};
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
  for (std::size_t i = 0; i < std::max<std::size_t>(1, options_.workers); ++i) {
    workers_.emplace_back([this] { work(main_lane_); });
  }
  // Without a predicate the express lane has no threads; hand_to_worker tests the same option, so
  // nothing is queued there.
  if (options_.express) {
    for (std::size_t i = 0; i < std::max<std::size_t>(1, options_.express_workers); ++i) {
      workers_.emplace_back([this] { work(express_lane_); });
    }
  }
  reader_ = std::thread([this] { run(); });
}

RequestFront::~RequestFront() {
  // The threads are joined before the descriptors close, or one could still use a number the
  // system has given to something else.
  stop();
  ::close(epoll_);
  ::close(wake_);
}

void RequestFront::adopt(FrontConnection connection) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      pending_.push_back(std::move(connection));
      // Moving leaves the int as it was, so it is cleared by hand: below, a sock >= 0 means the
      // front did not take the connection.
      connection.sock = -1;
    }
  }
  if (connection.sock >= 0) return close_socket(connection.sock);
  // The reader looks at pending_ only when this counter is readable; without the write the
  // connection would stay there.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

void RequestFront::drain_and_close(int sock) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      pending_drains_.push_back(sock);
      sock = -1;
    }
  }
  if (sock >= 0) return close_socket(sock);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

// The reader is joined before the workers, since it is what fills the lanes. A worker still in
// serve_ finishes it; if it then calls adopt, stopping_ is set and the socket is closed.
void RequestFront::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
  if (reader_.joinable()) reader_.join();
  {
    // Set under the mutex the workers wait with, so that none can test the flag, miss the change
    // and sleep through the notify.
    std::lock_guard lock(work_mutex_);
    workers_stop_ = true;
  }
  for (Lane* lane : {&main_lane_, &express_lane_}) lane->ready_signal.notify_all();
  for (std::thread& worker : workers_) worker.join();
  for (Lane* lane : {&main_lane_, &express_lane_}) {
    // Workers leave without emptying their queues, so requests still waiting are closed
    // unanswered.
    for (FrontConnection& connection : lane->ready) close_socket(connection.sock);
    lane->ready.clear();
  }
}

// Two counts must have room: the address's share, under its mutex, then the total, by
// compare-and-swap. Only the reader thread reserves, while workers give bytes back through
// unreserve.
bool RequestFront::reserve(FrontConnection& connection, std::size_t bytes) {
  if (bytes == 0) return true;
  {
    const std::lock_guard lock(address_bytes_mutex_);
    std::size_t& held = address_bytes_[connection.address];
    // Subtracts so that held + bytes cannot wrap. With a share of 2000 and 1499 held, 501 is left:
    // 1000 is refused, 400 fits.
    if (bytes > options_.address_body_budget - std::min(options_.address_body_budget, held)) {
      // operator[] may have just made this entry; zero entries are dropped so that the map does
      // not grow with every address seen.
      if (held == 0) address_bytes_.erase(connection.address);
      return false;
    }
    held += bytes;
  }
  // A failed exchange loads the current total into held, so the room is tested again with the new
  // value.
  std::size_t held = body_bytes_.load();
  do {
    if (bytes > options_.body_budget - std::min(options_.body_budget, held)) {
      // The total has no room, so the share taken above is given back.
      const std::lock_guard lock(address_bytes_mutex_);
      std::size_t& own = address_bytes_[connection.address];
      own -= bytes;
      if (own == 0) address_bytes_.erase(connection.address);
      return false;
    }
  } while (!body_bytes_.compare_exchange_weak(held, held + bytes));
  connection.reserved += bytes;
  return true;
}

// bytes is a copy, so callers may pass connection.reserved itself although it is lowered here.
void RequestFront::unreserve(FrontConnection& connection, std::size_t bytes) {
  if (bytes == 0) return;
  body_bytes_ -= bytes;
  connection.reserved -= bytes;
  const std::lock_guard lock(address_bytes_mutex_);
  std::size_t& held = address_bytes_[connection.address];
  held -= std::min(held, bytes);
  if (held == 0) address_bytes_.erase(connection.address);
}

void RequestFront::hand_to_worker(FrontConnection connection) {
  // The predicate runs on the reader thread, so it must be quick: no socket is read meanwhile.
  const bool express =
      options_.express &&
      options_.express(std::string_view(connection.buffered).substr(0, connection.head_length));
  Lane& lane = express ? express_lane_ : main_lane_;
  {
    std::lock_guard lock(work_mutex_);
    lane.ready.push_back(std::move(connection));
  }
  lane.ready_signal.notify_one();
}

void RequestFront::work(Lane& lane) {
  for (;;) {
    FrontConnection connection;
    {
      std::unique_lock lock(work_mutex_);
      lane.ready_signal.wait(lock, [&] { return workers_stop_ || !lane.ready.empty(); });
      if (workers_stop_) return;
      connection = std::move(lane.ready.front());
      lane.ready.pop_front();
    }
    // The budget covers only what the front holds, so it is released before serve_, however long
    // that takes.
    unreserve(connection, connection.reserved);
    // Read before the move. The stream slot taken in start_body is freed only after serve_
    // returns.
    const bool streams = connection.streams_body;
    serve_(std::move(connection));
    if (streams) --body_streams_;
  }
}

void RequestFront::add_pending() {
  std::uint64_t count = 0;
  // Resets the counter before the queues are taken. In the other order, an adopt in between would
  // have its wake-up cleared and its connection left waiting.
  [[maybe_unused]] const ssize_t got = ::read(wake_, &count, sizeof count);
  std::vector<FrontConnection> connections;
  std::vector<int> drains;
  {
    std::lock_guard lock(mutex_);
    connections.swap(pending_);
    drains.swap(pending_drains_);
  }
  const Clock::time_point now = Clock::now();
  // Returns null when the socket could not be registered and was closed. The pointer stays valid
  // as others are added, since a rehash does not move the map's elements.
  auto hold = [this](Held held) -> Held* {
    const int sock = held.connection.sock;
    set_non_blocking(sock);
    epoll_event event{.events = EPOLLIN | EPOLLRDHUP, .data = {.fd = sock}};
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &event) != 0) {
      close_socket(sock);
      return nullptr;
    }
    Held& stored = held_[sock];
    stored = std::move(held);
    return &stored;
  };
  for (int sock : drains) {
    ::shutdown(sock, SHUT_WR);
    hold({.connection = {.sock = sock},
          .phase = Held::Phase::DRAIN,
          .deadline = now + options_.drain_timeout});
  }
  for (FrontConnection& connection : connections) {
    // A new connection owes its head from the start; a kept-alive one may first stay idle.
    const bool idle = connection.served > 0 && connection.buffered.empty();
    Held* held = hold({.connection = std::move(connection),
                       .phase = idle ? Held::Phase::IDLE : Held::Phase::HEAD,
                       .deadline = now + (idle ? options_.idle_timeout : options_.head_timeout)});
    // A pipelined request may be complete already; no new bytes would announce it.
    if (held != nullptr && !held->connection.buffered.empty()) scan(*held);
  }
}

// Scans from the buffer's start each time, so a partial head needs no saved state. A refusal
// returns true as well, because the connection stays held to be drained.
bool RequestFront::scan(Held& held) {
  const HeadScan head = scan_request_head(held.connection.buffered);
  if (head.state == HeadScan::State::TOO_LARGE) {
    refuse(held, head.status);
    return true;
  }
  if (head.state == HeadScan::State::INCOMPLETE) return true;
  held.connection.head_length = head.length;
  const BodyFraming framing =
      read_body_framing(std::string_view(held.connection.buffered).substr(0, head.length));
  if (framing.kind == BodyFraming::Kind::INVALID) {
    refuse(held, 400);
    return true;
  }
  return start_body(held, framing);
}

// The socket leaves epoll before a worker can have it, so the reader never competes for its bytes.
// The erase destroys held: after false, callers must not touch it.
bool RequestFront::hand_on(Held& held) {
  const int sock = held.connection.sock;
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, sock, nullptr);
  FrontConnection connection = std::move(held.connection);
  held_.erase(sock);
  hand_to_worker(std::move(connection));
  return false;
}

bool RequestFront::start_body(Held& held, const BodyFraming& framing) {
  FrontConnection& connection = held.connection;
  if (framing.kind == BodyFraming::Kind::NONE) {
    // A request without a length or a coding has no body. Said outright, the worker reads none,
    // rather than waiting for the client to hang up and answering that as a body too large.
    std::string request = head_with_length(
        std::string_view(connection.buffered).substr(0, connection.head_length), 0);
    const std::size_t head_length = request.size();
    // Bytes past the head belong to the next request and stay behind this one.
    request.append(std::string_view(connection.buffered).substr(connection.head_length));
    connection.buffered = std::move(request);
    connection.head_length = head_length;
    return hand_on(held);
  }
  if (framing.kind == BodyFraming::Kind::LENGTH && framing.length == 0) return hand_on(held);
  if (framing.kind == BodyFraming::Kind::LENGTH) {
    // Too long for the front: the worker refuses it by its route's limit or streams it.
    if (framing.length > options_.max_front_body) {
      // Half the workers, rounded down but at least one: 8 give 4 streams, 1 gives 1.
      const std::size_t streams = options_.body_streams > 0
                                      ? options_.body_streams
                                      : std::max<std::size_t>(1, options_.workers / 2);
      // fetch_add returns the count before this stream: with 4 allowed, the fifth sees 4 and is
      // taken off again.
      if (body_streams_.fetch_add(1) >= streams) {
        --body_streams_;
        refuse(held, 503);
        return true;
      }
      connection.streams_body = true;
      return hand_on(held);
    }
    // Only bytes not yet read are reserved. A 39-byte head with length 5 and 2 body bytes buffered
    // owes 44, has 41 and misses 3. Pipelined bytes past the body make it 0.
    const std::size_t owed = connection.head_length + framing.length;
    const std::size_t missing = owed - std::min(owed, connection.buffered.size());
    if (!reserve(connection, missing)) {
      refuse(held, 503);
      return true;
    }
    held.body_end = owed;
  } else {
    held.chunked = std::make_unique<ChunkedDecoder>();
  }
  held.phase = Held::Phase::BODY;
  held.body_start = Clock::now();
  held.deadline = held.body_start + options_.body_grace;
  // The body may have come along with its head, and then no further read would notice that it is
  // complete.
  return body_complete(held);
}

bool RequestFront::body_complete(Held& held) {
  FrontConnection& connection = held.connection;
  const std::size_t received = connection.buffered.size() - connection.head_length;
  if (!held.chunked) {
    if (connection.buffered.size() >= held.body_end) return hand_on(held);
  } else {
    const std::string_view body =
        std::string_view(connection.buffered).substr(connection.head_length);
    const ChunkedDecoder::State state = held.chunked->feed(body);
    if (state == ChunkedDecoder::State::INVALID) {
      refuse(held, 400);
      return true;
    }
    if (state == ChunkedDecoder::State::COMPLETE) {
      // The worker reads the decoded body under a length, like any other.
      std::string& decoded = held.chunked->decoded();
      // body is a view into connection.buffered, so the new request is built aside and replaces
      // the buffer only after body's last use.
      std::string request = head_with_length(
          std::string_view(connection.buffered).substr(0, connection.head_length), decoded.size());
      const std::size_t head_length = request.size();
      request += decoded;
      request.append(body.substr(held.chunked->consumed()));
      connection.buffered = std::move(request);
      connection.head_length = head_length;
      return hand_on(held);
    }
    // Counts the chunked form as received, size lines included.
    if (received > options_.max_front_body) {
      refuse(held, 413);
      return true;
    }
  }
  // With the defaults, 40960 bytes received earn 10 s on top of the grace of 10 s: 20 s in all.
  const auto allowed =
      options_.body_grace +
      std::chrono::milliseconds(received * 1000 / std::max<std::size_t>(1, options_.min_body_rate));
  // Counted from body_start, not from now, so silence never extends it. With the defaults the cap
  // of 120 s is reached at 450560 bytes.
  held.deadline =
      held.body_start + std::min<std::chrono::milliseconds>(allowed, options_.body_timeout);
  return true;
}

// One recv for each event: epoll is level-triggered and reports the socket again while bytes wait,
// so a fast sender does not keep the reader from the others.
bool RequestFront::read_body(Held& held) {
  constexpr std::size_t READ_BYTES = std::size_t{256} << 10;
  FrontConnection& connection = held.connection;
  std::size_t room = READ_BYTES;
  if (!held.chunked) {
    // Stops at the body's end; what follows stays in the socket for the next request.
    room = std::min(room, held.body_end - std::min(held.body_end, connection.buffered.size()));
  } else {
    // A chunked body has no length to reserve ahead: each read is counted as it comes.
    if (!reserve(connection, room)) {
      refuse(held, 503);
      return true;
    }
  }
  const std::size_t before = connection.buffered.size();
  connection.buffered.resize(before + room);
  const ssize_t got = ::recv(connection.sock, connection.buffered.data() + before, room, 0);
  const std::size_t taken = static_cast<std::size_t>(std::max<ssize_t>(got, 0));
  connection.buffered.resize(before + taken);
  // The full read size was reserved before the recv; what did not arrive goes back, and the rest
  // stays counted.
  if (held.chunked) unreserve(connection, room - taken);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  // 0 means the client ended its stream before the body was whole; it is closed without a reply,
  // as on an error.
  if (got <= 0) {
    const int sock = connection.sock;
    unreserve(connection, connection.reserved);
    held_.erase(sock);
    close_socket(sock);
    return false;
  }
  return body_complete(held);
}

bool RequestFront::read_from(Held& held) {
  const int sock = held.connection.sock;
  auto forget = [&] {
    unreserve(held.connection, held.connection.reserved);
    held_.erase(sock);
    close_socket(sock);
    return false;
  };
  if (held.phase == Held::Phase::DRAIN) {
    std::array<char, 16384> scratch;
    for (;;) {
      const ssize_t got = ::recv(sock, scratch.data(), scratch.size(), 0);
      if (got > 0) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
      return forget();
    }
  }
  if (held.phase == Held::Phase::BODY) return read_body(held);
  std::string& buffer = held.connection.buffered;
  const std::size_t room = MAX_BUFFERED_BYTES - std::min(MAX_BUFFERED_BYTES, buffer.size());
  if (room == 0) return scan(held);
  const std::size_t before = buffer.size();
  buffer.resize(before + room);
  const ssize_t got = ::recv(sock, buffer.data() + before, room, 0);
  buffer.resize(before + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (got <= 0) return forget();
  // The first bytes end the idle wait and start the head's clock. Later ones do not move that
  // deadline, so a trickled head still runs out of time.
  if (held.phase == Held::Phase::IDLE) {
    held.phase = Held::Phase::HEAD;
    held.deadline = Clock::now() + options_.head_timeout;
  }
  return scan(held);
}

// The entry stays in held_ and in epoll, so later events reach the DRAIN branch of read_from.
// Buffer and budget are released now, not after the drain.
void RequestFront::refuse(Held& held, int status) {
  const std::string reply = refusal(status);
  // Small enough for any socket buffer; what does not fit is given up with the connection.
  [[maybe_unused]] const ssize_t sent =
      ::send(held.connection.sock, reply.data(), reply.size(), MSG_NOSIGNAL);
  ::shutdown(held.connection.sock, SHUT_WR);
  held.connection.buffered.clear();
  held.connection.buffered.shrink_to_fit();
  unreserve(held.connection, held.connection.reserved);
  held.chunked.reset();
  held.phase = Held::Phase::DRAIN;
  held.deadline = Clock::now() + options_.drain_timeout;
}

void RequestFront::run() {
  std::unordered_map<int, Held>& held = held_;
  std::array<epoll_event, 256> events;
  for (;;) {
    Clock::time_point now = Clock::now();
    Clock::time_point next = now + std::chrono::seconds(1);
    for (const auto& [sock, entry] : held) next = std::min(next, entry.deadline);
    // Rounded up, or the loop would spin with zero waits in the last millisecond before a
    // deadline. A deadline already past gives a negative count, which epoll_wait could take as no
    // limit, hence the max with 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
    const int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                                   static_cast<int>(std::max<std::int64_t>(0, wait.count())));
    for (int i = 0; i < ready; ++i) {
      const int sock = events[i].data.fd;
      if (sock == wake_) {
        add_pending();
        continue;
      }
      auto found = held.find(sock);
      if (found != held.end()) read_from(found->second);
    }
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    now = Clock::now();
    for (auto it = held.begin(); it != held.end();) {
      if (it->second.deadline > now) {
        ++it;
      } else if (it->second.phase == Held::Phase::BODY) {
        // Too slow a body is answered; it drains for a while before it closes.
        refuse(it->second, 408);
        ++it;
      } else {
        // IDLE, HEAD and DRAIN end here without a reply; a body refused with 408 comes here once
        // its drain time is over.
        unreserve(it->second.connection, it->second.connection.reserved);
        close_socket(it->first);
        it = held.erase(it);
      }
    }
  }
  for (auto& [sock, entry] : held) {
    unreserve(entry.connection, entry.connection.reserved);
    close_socket(sock);
  }
  held.clear();
  // stopping_ is set by now, so nothing joins these queues after this; what was queued before is
  // closed here.
  std::lock_guard lock(mutex_);
  for (FrontConnection& connection : pending_) close_socket(connection.sock);
  for (int sock : pending_drains_) close_socket(sock);
  pending_.clear();
  pending_drains_.clear();
}

}  // namespace ostrel::server::api::routing
