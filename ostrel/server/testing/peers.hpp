#pragma once
// Stand-ins for what a data source's address may lead to, for tests of what the server sends
// there: a listener that answers every connection with an HTTP reply, a port nothing listens on,
// and an environment variable set for one scope.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace ostrel::server::testing {

// A TCP listener on 127.0.0.1 that answers every connection with an HTTP reply whose body is
// "Hidden-Body", and closes it; it counts the connections it took.
class HttpAnswerer {
 public:
  HttpAnswerer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    ::listen(socket_, 16);
    serving_ = std::thread([this] {
      while (true) {
        const int peer = ::accept(socket_, nullptr, nullptr);
        if (peer < 0 || stopping_) {
          if (peer >= 0) ::close(peer);
          return;
        }
        ++connections_;
        static constexpr char reply[] =
            "HTTP/1.1 400 Bad Request\r\nContent-Length: 11\r\n\r\nHidden-Body";
        [[maybe_unused]] auto sent = ::send(peer, reply, sizeof reply - 1, MSG_NOSIGNAL);
        ::usleep(50'000);
        ::close(peer);
      }
    });
  }
  HttpAnswerer(const HttpAnswerer&) = delete;
  HttpAnswerer& operator=(const HttpAnswerer&) = delete;
  ~HttpAnswerer() {
    stopping_ = true;
    ::shutdown(socket_, SHUT_RDWR);
    serving_.join();
    ::close(socket_);
  }
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::thread serving_;
};

// A port nothing listens on: bound once to learn a free number, then released.
inline int free_port() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(s);
  return ntohs(address.sin_port);
}

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace ostrel::server::testing
