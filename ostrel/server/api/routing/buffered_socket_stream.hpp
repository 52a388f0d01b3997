#pragma once
// The stream the HTTP library reads a request from once the front has its head: the bytes the
// front already holds first, then the socket, each wait bounded. It counts what was read so that
// the server knows whether a body was left unread.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace ostrel::server::api::routing {

class BufferedSocketStream : public httplib::Stream {
 public:
  struct Timeouts {
    // The longest wait for the next byte of a body.
    std::chrono::milliseconds read{30'000};
    std::chrono::milliseconds write{5'000};
  };

  BufferedSocketStream(int sock, std::string buffered, Timeouts timeouts)
      : sock_(sock), buffered_(std::move(buffered)), timeouts_(timeouts) {}

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return sock_; }

  std::size_t bytes_read() const { return bytes_read_; }
  // The bytes the front read that the library has not taken (a pipelined next request).
  std::string take_unread() { return buffered_.substr(offset_); }

 private:
  int sock_;
  std::string buffered_;
  std::size_t offset_ = 0;
  std::size_t bytes_read_ = 0;
  Timeouts timeouts_;
};

}  // namespace ostrel::server::api::routing
