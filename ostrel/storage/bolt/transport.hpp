#pragma once
// A TCP stream to a Bolt server, TLS-secured when the address asks for it.
#include <cstddef>
#include <string_view>

#include "ostrel/storage/bolt/address.hpp"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace ostrel::storage::bolt {

class Transport {
 public:
  // Connects, within `timeout_seconds` for the connection and each later read or write.
  Transport(const BoltAddress& address, int timeout_seconds);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  void write(std::string_view data);
  // Fills `size` bytes or throws when the stream ends first.
  void read_exact(char* out, std::size_t size);

 private:
  int socket_ = -1;
  SSL_CTX* tls_context_ = nullptr;
  SSL* tls_ = nullptr;
};

}  // namespace ostrel::storage::bolt
