/*
 * Carries one request and its reply over a socket. Reads drain the bytes handed over at
 * construction before touching the socket; afterwards each read or write first waits in poll for
 * at most its timeout. The socket is borrowed: nothing here closes it.
 */
#include "ostrel/server/api/routing/buffered_socket_stream.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ostrel::server::api::routing {
namespace {

// False means timeout or a failed poll. A signal restarts the wait with the full timeout. A hangup
// or socket error also counts as ready, so the recv or send that follows reports it.
bool wait_for(int sock, short events, std::chrono::milliseconds timeout) {
  pollfd entry{.fd = sock, .events = events, .revents = 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Numeric lookup only, so no DNS query can delay the caller. On failure ip and port keep the
// values they came with.
void address_of(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int failed = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                          : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  if (failed != 0) return;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return;
  }
  ip = host;
  port = std::atoi(service);
}

}  // namespace

bool BufferedSocketStream::is_readable() const {
  return offset_ < buffered_.size() || wait_for(sock_, POLLIN, timeouts_.read);
}

bool BufferedSocketStream::is_writable() const { return wait_for(sock_, POLLOUT, timeouts_.write); }

ssize_t BufferedSocketStream::read(char* ptr, size_t size) {
  // Returns what is held even when that is less than asked: with 10 bytes left and size 100 it
  // gives 10, and the next call goes to the socket.
  if (offset_ < buffered_.size()) {
    const std::size_t count = std::min(size, buffered_.size() - offset_);
    std::memcpy(ptr, buffered_.data() + offset_, count);
    offset_ += count;
    if (offset_ == buffered_.size()) {
      buffered_.clear();
      offset_ = 0;
    }
    bytes_read_ += count;
    return static_cast<ssize_t>(count);
  }
  for (;;) {
    if (!wait_for(sock_, POLLIN, timeouts_.read)) return -1;
    const ssize_t got = ::recv(sock_, ptr, size, 0);
    // Readiness can be stale by the time of the call, so these errors mean wait again; 0, the
    // peer's orderly end, is returned as it is.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got > 0) bytes_read_ += static_cast<std::size_t>(got);
    return got;
  }
}

ssize_t BufferedSocketStream::write(const char* ptr, size_t size) {
  for (;;) {
    if (!is_writable()) return -1;
    // Takes what the socket has room for and returns: a blocking send of a large reply would
    // wait, past every timeout, for a client that stopped reading.
    const ssize_t sent = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return sent;
  }
}

void BufferedSocketStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  address_of(sock_, true, ip, port);
}

void BufferedSocketStream::get_local_ip_and_port(std::string& ip, int& port) const {
  address_of(sock_, false, ip, port);
}

}  // namespace ostrel::server::api::routing
