/*
 * Screens a data source's fields before a connection uses them. Host, database, username, password
 * and params are searched for CR, LF and NUL first; only then does the host go on to the address
 * rules, which may look it up by name.
 */
#include "ostrel/server/source_access/connection_checks.hpp"

#include "ostrel/server/source_access/source_address.hpp"

namespace ostrel::server::source_access {
namespace {

bool has_line_break(std::string_view text) {
  // The explicit length 3 keeps the NUL in the set; without it the view would stop after the
  // newline.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool any_line_break(const Json& value) {
  if (value.is_string()) return has_line_break(value.get_ref<const std::string&>());
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (has_line_break(key) || any_line_break(item)) return true;
    }
  }
  if (value.is_array()) {
    for (const Json& item : value) {
      if (any_line_break(item)) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> connection_fields_refusal(const ConnectionFields& fields) {
  if (has_line_break(fields.host) || has_line_break(fields.database) ||
      has_line_break(fields.username) || has_line_break(fields.password) ||
      any_line_break(fields.params)) {
    return "Connection fields may not contain line breaks or NUL characters";
  }
  return source_address_refusal(fields.type, std::string(fields.host));
}

bool plain_http_chosen(const Json& params) {
  if (!params.is_object()) return false;
  const auto protocol = params.find("protocol");
  // A string protocol settles it alone: "https" with secure=false gives false. Otherwise secure
  // decides.
  if (protocol != params.end() && protocol->is_string()) return *protocol == "http";
  const auto secure = params.find("secure");
  return secure != params.end() && secure->is_boolean() && !secure->get<bool>();
}

}  // namespace ostrel::server::source_access
