// What is checked before a connection to a data source is opened: no field may end a line of the
// protocol it is written into, and the host must be one the address rules allow.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ostrel/util/json.hpp"

namespace ostrel::server::source_access {

struct ConnectionFields {
  std::string_view type;
  std::string_view host;
  std::string_view database;
  std::string_view username;
  std::string_view password;
  const Json& params;
};

// Why these fields may not be used for a connection, or nothing when they may.
std::optional<std::string> connection_fields_refusal(const ConnectionFields& fields);

// Plain HTTP only where the source's parameters choose it: it would carry the password in clear.
bool plain_http_chosen(const Json& params);

}  // namespace ostrel::server::source_access
