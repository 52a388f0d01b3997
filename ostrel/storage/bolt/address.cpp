/*
 * Takes a Bolt URI apart from left to right: scheme and security suffix, then host and port. Each
 * check that fails throws InvalidValue through one helper, so a caller gets either a complete
 * address or an exception. Parts the URI leaves out keep the defaults of BoltAddress.
 */
#include "ostrel/storage/bolt/address.hpp"

#include <charconv>

#include "ostrel/util/errors.hpp"

namespace ostrel::storage::bolt {

namespace {

[[noreturn]] void bad_uri(std::string_view why) {
  throw InvalidValue("Invalid Bolt URI: " + std::string(why));
}

}  // namespace

BoltAddress parse_bolt_uri(std::string_view uri) {
  std::size_t scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos) bad_uri("no scheme");
  std::string_view scheme = uri.substr(0, scheme_end);
  BoltAddress address;
  // Without a '+', find gives npos and substr keeps the whole scheme, so the suffix is empty;
  // "bolt+ssc" splits into "bolt" and "+ssc".
  std::string_view base = scheme.substr(0, scheme.find('+'));
  if (base != "bolt" && base != "neo4j") bad_uri("the scheme is not bolt or neo4j");
  std::string_view security = scheme.substr(base.size());
  if (security == "+s") {
    address.tls = true;
  } else if (security == "+ssc") {
    address.tls = true;
    address.verify_certificate = false;
  } else if (!security.empty()) {
    bad_uri("unknown security suffix");
  }

  std::string_view rest = uri.substr(scheme_end + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // User info must go before the search for a colon, or "u:p@h:7688" would yield the host "u".
  if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string_view port_text;
  if (rest.starts_with('[')) {
    std::size_t close = rest.find(']');
    if (close == std::string_view::npos) bad_uri("unclosed IPv6 address");
    // For "[::1]:7688" close is 4, which gives the host "::1" and the port text "7688".
    address.host = std::string(rest.substr(1, close - 1));
    std::string_view after = rest.substr(close + 1);
    if (after.starts_with(':')) port_text = after.substr(1);
  } else if (std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    address.host = std::string(rest.substr(0, colon));
    port_text = rest.substr(colon + 1);
  } else {
    address.host = std::string(rest);
  }
  if (address.host.empty()) bad_uri("no host");
  if (!port_text.empty()) {
    auto [end, error] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), address.port);
    // The end check refuses trailing characters, as in "7687x"; a number too large for int sets
    // error.
    if (error != std::errc() || end != port_text.data() + port_text.size() || address.port <= 0 ||
        address.port > 65535) {
      bad_uri("bad port");
    }
  }
  return address;
}

}  // namespace ostrel::storage::bolt
