#pragma once
// Where a Bolt URI points and how to secure the connection to it.
#include <string>
#include <string_view>

namespace ostrel::storage::bolt {

struct BoltAddress {
  std::string host;
  int port = 7687;
  bool tls = false;
  // "+s" checks the server's certificate and name; "+ssc" accepts a self-signed one.
  bool verify_certificate = true;
};

// Reads bolt://, bolt+s://, bolt+ssc:// and the neo4j:// forms, which connect directly to the
// one server named (no routing). Throws InvalidValue on any other form.
BoltAddress parse_bolt_uri(std::string_view uri);

}  // namespace ostrel::storage::bolt
