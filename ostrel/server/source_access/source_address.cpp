/*
 * Decides whether a source's host may be used, from its engine type and two environment variables.
 * The type picks a client family, the family decides how the host text is split and whether an
 * entry means a local socket, and the remaining entries are resolved and compared with the
 * configured networks. The variables are read again on each check, so no state is kept between
 * calls. The first refusal found is returned as text.
 */
#include "ostrel/server/source_access/source_address.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace ostrel::server::source_access {
namespace {

using Family = EngineFamily;

std::string lowered(std::string_view text) {
  std::string out(text);
  // Taking the character as unsigned char matters: std::tolower is undefined for negative values,
  // which bytes above 127 would give where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool sockets_allowed() {
  const char* value = std::getenv(ALLOW_SOCKET_SOURCES_VARIABLE);
  if (value == nullptr) return false;
  const std::string text = lowered(value);
  return text == "1" || text == "true" || text == "yes" || text == "on";
}

// libpq reads a comma as a list of hosts, each tried in turn.
std::vector<std::string> hosts_of(Family family, const std::string& host) {
  std::vector<std::string> out;
  if (family != Family::LIBPQ) return {host};
  std::size_t begin = 0;
  while (true) {
    // Empty entries are kept: "a,,b" yields "a", "" and "b", and a trailing comma yields a final
    // "". names_a_socket then sees them as the socket hosts they are to libpq.
    const std::size_t comma = host.find(',', begin);
    out.push_back(
        host.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    if (comma == std::string::npos) return out;
    begin = comma + 1;
  }
}

// An empty host, a path or an abstract name reach a local socket in libpq; the MySQL client
// takes "localhost" and an empty host for its socket too.
bool names_a_socket(Family family, const std::string& host) {
  if (host.empty()) return true;
  if (family == Family::LIBPQ) return host.front() == '/' || host.front() == '@';
  return family == Family::MYSQL && (lowered(host) == "localhost" || host.front() == '/');
}

// A network in CIDR form. The bytes are in network order, and an IPv4 network uses just the first
// four; prefix runs from 0 to 32 or from 0 to 128, by family.
struct Network {
  int family = AF_INET;
  std::array<unsigned char, 16> bytes{};
  int prefix = 0;
};

std::optional<Network> parse_network(const std::string& text) {
  const auto slash = text.find('/');
  const std::string address = text.substr(0, slash);
  Network network;
  if (inet_pton(AF_INET, address.c_str(), network.bytes.data()) == 1) {
    network.family = AF_INET;
  } else if (inet_pton(AF_INET6, address.c_str(), network.bytes.data()) == 1) {
    network.family = AF_INET6;
  } else {
    return std::nullopt;
  }
  const int bits = network.family == AF_INET ? 32 : 128;
  // An address without a slash stands for that single host.
  network.prefix = bits;
  if (slash != std::string::npos) {
    const std::string prefix = text.substr(slash + 1);
    // Digits only and at most three of them: std::stoi can then neither throw nor see a sign.
    if (prefix.empty() || prefix.size() > 3 ||
        !std::all_of(prefix.begin(), prefix.end(), [](unsigned char c) { return std::isdigit(c); }))
      return std::nullopt;
    network.prefix = std::stoi(prefix);
    if (network.prefix > bits) return std::nullopt;
  }
  return network;
}

// Comma- or space-separated networks; nothing when the setting is unset or empty.
std::optional<std::vector<Network>> configured_networks(std::string& invalid) {
  const char* value = std::getenv(SOURCE_NETWORKS_VARIABLE);
  if (value == nullptr) return std::nullopt;
  std::vector<Network> out;
  std::string text(value);
  std::replace(text.begin(), text.end(), ',', ' ');
  std::size_t begin = text.find_first_not_of(' ');
  while (begin != std::string::npos) {
    const std::size_t end = text.find(' ', begin);
    const std::string item = text.substr(begin, end == std::string::npos ? end : end - begin);
    auto network = parse_network(item);
    // Parsing stops at the first bad item. An item here has at least one character, so a non-empty
    // `invalid` tells the caller to ignore the partial list returned with it.
    if (!network) {
      invalid = item;
      return out;
    }
    out.push_back(*network);
    begin = end == std::string::npos ? end : text.find_first_not_of(' ', end);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

bool inside(const Network& network, int family, const unsigned char* address) {
  if (family != network.family) return false;
  const int whole = network.prefix / 8;
  if (std::memcmp(address, network.bytes.data(), static_cast<std::size_t>(whole)) != 0)
    return false;
  const int rest = network.prefix % 8;
  // This return also guards the read below: with a full prefix, /32 or /128, address[whole] would
  // lie past the end of the address.
  if (rest == 0) return true;
  const auto mask = static_cast<unsigned char>(0xFF << (8 - rest));
  return (address[whole] & mask) == (network.bytes[static_cast<std::size_t>(whole)] & mask);
}

bool address_allowed(const std::vector<Network>& networks, const sockaddr* address) {
  int family = address->sa_family;
  const unsigned char* bytes = nullptr;
  if (family == AF_INET) {
    bytes = reinterpret_cast<const unsigned char*>(
        &reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
  } else if (family == AF_INET6) {
    bytes = reinterpret_cast<const unsigned char*>(
        &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    // An IPv4 address written as IPv6 is judged as the IPv4 address it is.
    static constexpr unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(bytes, mapped, sizeof mapped) == 0) {
      family = AF_INET;
      bytes += sizeof mapped;
    }
  } else {
    return false;
  }
  return std::any_of(networks.begin(), networks.end(),
                     [&](const Network& network) { return inside(network, family, bytes); });
}

// Every address the name resolves to must be allowed: the client may take any of them.
std::optional<std::string> network_refusal(const std::vector<Network>& networks,
                                           const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list an address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return "Could not connect to the server";
  }
  // Frees the list on the early return as well.
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, freeaddrinfo);
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (!address_allowed(networks, entry->ai_addr)) {
      return "The host is not on a network data sources may use";
    }
  }
  return std::nullopt;
}

}  // namespace

EngineFamily engine_family(std::string_view type) {
  for (std::string_view name : {"mysql", "doris", "starrocks", "gbase", "oceanbase"}) {
    if (type == name) return EngineFamily::MYSQL;
  }
  for (std::string_view name : {"postgres", "redshift", "gaussdb", "highgo", "kingbase", "oscar"}) {
    if (type == name) return EngineFamily::LIBPQ;
  }
  return type == "clickhouse" ? EngineFamily::CLICKHOUSE : EngineFamily::OTHER;
}

std::optional<std::string> source_address_refusal(std::string_view type, const std::string& host) {
  const Family family = engine_family(type);
  if (family == Family::OTHER) return std::nullopt;
  std::string invalid;
  const auto networks = configured_networks(invalid);
  // A bad setting refuses the source before its host is looked at, so a typing error does not lift
  // the restriction.
  if (!invalid.empty()) {
    return std::string(SOURCE_NETWORKS_VARIABLE) + " holds an invalid network: " + invalid;
  }
  for (const std::string& one : hosts_of(family, host)) {
    if (family != Family::CLICKHOUSE && names_a_socket(family, one)) {
      if (!sockets_allowed()) {
        return "Unix socket sources are not allowed: give a network host (" +
               std::string(ALLOW_SOCKET_SOURCES_VARIABLE) + "=1 allows them)";
      }
      // A socket has no network address to compare, so the network list is passed over, but later
      // hosts in the list are still checked.
      continue;
    }
    if (networks) {
      if (auto refusal = network_refusal(*networks, one)) return refusal;
    }
  }
  return std::nullopt;
}

}  // namespace ostrel::server::source_access
