#pragma once
// A client that writes bytes to a local port exactly as given, for tests of how the server
// treats malformed, oversized and slow requests, and reads back whatever the server sends until
// it closes or a wait runs out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace ostrel::server::testing {

class RawClient {
 public:
  explicit RawClient(int port) {
    sock_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(sock_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() {
    if (sock_ >= 0) ::close(sock_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }

  // False once the server no longer takes bytes (it closed or reset the connection).
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(sock_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Everything that arrives until the server closes or nothing comes for `quiet`.
  std::string read_all(std::chrono::milliseconds quiet = std::chrono::milliseconds(3000)) {
    std::string out;
    closed_ = false;
    while (receive(out, quiet)) {
    }
    return out;
  }

  // Reads until `marker` has arrived `count` times, the server closes or `quiet` passes.
  std::string read_until(std::string_view marker, int count,
                         std::chrono::milliseconds quiet = std::chrono::milliseconds(3000)) {
    std::string out;
    closed_ = false;
    while (occurrences(out, marker) < count && receive(out, quiet)) {
    }
    return out;
  }

  // Whether the last read ended because the server closed the connection.
  bool closed_by_server() const { return closed_; }

  static int occurrences(std::string_view text, std::string_view marker) {
    int count = 0;
    for (std::size_t at = text.find(marker); at != std::string_view::npos;
         at = text.find(marker, at + marker.size())) {
      ++count;
    }
    return count;
  }

 private:
  // Appends what one read brings; false once nothing comes for `quiet` or the server closed.
  bool receive(std::string& out, std::chrono::milliseconds quiet) {
    pollfd entry{.fd = sock_, .events = POLLIN, .revents = 0};
    if (::poll(&entry, 1, static_cast<int>(quiet.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t got = ::recv(sock_, buffer, sizeof buffer, 0);
    if (got <= 0) {
      closed_ = true;
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  int sock_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

}  // namespace ostrel::server::testing
