/*
 * Opens a socket to the first resolved address that accepts a connection, wraps it in TLS when
 * asked, then moves bytes in full: a call transfers the whole count or throws InternalError. The
 * constructor also does the handshake, so a finished Transport is ready for use, and both transfer
 * methods pick SSL or plain socket calls by whether tls_ is set. After a throw, part of the data
 * may already have passed.
 */
#include "ostrel/storage/bolt/transport.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ostrel/util/errors.hpp"

namespace ostrel::storage::bolt {

namespace {

// ERR_get_error takes the oldest entry off this thread's OpenSSL queue; an empty queue gives the
// generic text.
std::string tls_error_text() {
  unsigned long code = ERR_get_error();
  if (code == 0) return "TLS failure";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

int connect_tcp(const BoltAddress& address, int timeout_seconds) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string port = std::to_string(address.port);
  if (int status = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); status != 0) {
    throw InternalError("Cannot resolve Bolt server " + address.host + ": " + gai_strerror(status));
  }
  int last_errno = 0;
  int fd = -1;
  for (addrinfo* candidate = found; candidate != nullptr; candidate = candidate->ai_next) {
    fd = socket(candidate->ai_family, candidate->ai_socktype, candidate->ai_protocol);
    if (fd < 0) {
      last_errno = errno;
      continue;
    }
    // Set before connect because on Linux the send timeout bounds connect too. It applies per
    // candidate: three silent addresses at 5 seconds can take about 15.
    timeval timeout{.tv_sec = timeout_seconds, .tv_usec = 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // Requests are small and each waits for its reply: no coalescing delay.
    int no_delay = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
    if (connect(fd, candidate->ai_addr, candidate->ai_addrlen) == 0) break;
    // Saved before close, which may overwrite errno. Resetting fd lets a failed last candidate
    // reach the throw below.
    last_errno = errno;
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  if (fd < 0) {
    throw InternalError("Cannot connect to Bolt server " + address.host + ":" + port + ": " +
                        std::strerror(last_errno));
  }
  return fd;
}

}  // namespace

Transport::Transport(const BoltAddress& address, int timeout_seconds)
    : socket_(connect_tcp(address, timeout_seconds)) {
  if (!address.tls) return;
  try {
    tls_context_ = SSL_CTX_new(TLS_client_method());
    if (tls_context_ == nullptr) throw InternalError(tls_error_text());
    SSL_CTX_set_min_proto_version(tls_context_, TLS1_2_VERSION);
    if (address.verify_certificate) {
      SSL_CTX_set_verify(tls_context_, SSL_VERIFY_PEER, nullptr);
      SSL_CTX_set_default_verify_paths(tls_context_);
    }
    tls_ = SSL_new(tls_context_);
    if (tls_ == nullptr) throw InternalError(tls_error_text());
    SSL_set_tlsext_host_name(tls_, address.host.c_str());
    // Peer verification by itself checks the chain; this ties the certificate to the requested
    // host name.
    if (address.verify_certificate) SSL_set1_host(tls_, address.host.c_str());
    SSL_set_fd(tls_, socket_);
    if (SSL_connect(tls_) != 1) {
      throw InternalError("TLS handshake with Bolt server failed: " + tls_error_text());
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws, so whatever was acquired is
    // released here. SSL_set_fd leaves the descriptor with the caller, hence the separate close.
    if (tls_ != nullptr) SSL_free(tls_);
    if (tls_context_ != nullptr) SSL_CTX_free(tls_context_);
    close(socket_);
    throw;
  }
}

Transport::~Transport() {
  if (tls_ != nullptr) {
    SSL_shutdown(tls_);
    SSL_free(tls_);
  }
  if (tls_context_ != nullptr) SSL_CTX_free(tls_context_);
  if (socket_ >= 0) close(socket_);
}

void Transport::write(std::string_view data) {
  while (!data.empty()) {
    // A send may take fewer bytes than offered: with 10 left and 4 accepted, the loop goes on with
    // the last 6. MSG_NOSIGNAL turns a broken pipe into an error return instead of SIGPIPE.
    long sent = tls_ != nullptr ? SSL_write(tls_, data.data(), static_cast<int>(data.size()))
                                : ::send(socket_, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent <= 0) {
      if (tls_ == nullptr && sent < 0 && errno == EINTR) continue;
      throw InternalError("Bolt connection lost while sending");
    }
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void Transport::read_exact(char* out, std::size_t size) {
  while (size > 0) {
    long got = tls_ != nullptr ? SSL_read(tls_, out, static_cast<int>(size))
                               : ::recv(socket_, out, size, 0);
    if (got <= 0) {
      // An interrupted plain read is retried; an expired receive timeout ends in the throw.
      if (tls_ == nullptr && got < 0 && errno == EINTR) continue;
      throw InternalError("Bolt connection closed by the server");
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
}

}  // namespace ostrel::storage::bolt
