/*
 * Turns the body of a login request into a checked form. The content type picks the parser, both
 * parsers fill one map of names to values, and from_request reads its fields from that map.
 * Failures are collected and thrown together, so a form without username and password reports both
 * at once.
 */
#include "ostrel/server/api/routers/auth/login_form.hpp"

#include <map>
#include <vector>

#include "ostrel/server/api/routers/route_support.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

// Form fields of the body only (the query string is no part of the form); a repeated field
// keeps its last value.
std::map<std::string, std::string> form_fields(const httplib::Request& req) {
  std::map<std::string, std::string> fields;
  const std::string type = req.get_header_value("Content-Type");
  // Matching only the start lets parameters through, such as a charset here or the boundary of a
  // multipart type.
  if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
    httplib::Params params;
    httplib::detail::parse_query_text(req.body, params);
    // Equal names come out in the order they were sent, so the last assignment wins.
    for (const auto& [name, value] : params) fields[name] = value;
  } else if (type.rfind("multipart/form-data", 0) == 0) {
    for (const auto& [name, part] : req.files) fields[name] = part.content;
  }
  // Any other content type gives an empty map, which from_request reports as a missing username
  // and password.
  return fields;
}

// The location holds the field name alone; "body" is supplied where the errors are thrown.
FieldError body_error(const std::string& name, std::string type, std::string message) {
  return FieldError{
      .field = name, .message = std::move(message), .type = std::move(type), .location = {name}};
}

}  // namespace

OAuth2PasswordRequestForm OAuth2PasswordRequestForm::from_request(const httplib::Request& req) {
  const std::map<std::string, std::string> fields = form_fields(req);
  // An empty form value counts as not sent, as the form reader treats it.
  const auto value = [&](const char* name) -> std::optional<std::string> {
    const auto found = fields.find(name);
    if (found == fields.end() || found->second.empty()) return std::nullopt;
    return found->second;
  };
  std::vector<FieldError> errors;
  OAuth2PasswordRequestForm form;
  form.grant_type = value("grant_type");
  // A form without a grant type passes; only a different one is an error.
  if (form.grant_type && *form.grant_type != "password") {
    errors.push_back(body_error("grant_type", "string_pattern_mismatch",
                                "String should match pattern '^password$'"));
  }
  const std::optional<std::string> username = value("username");
  if (!username) errors.push_back(body_error("username", "missing", "Field required"));
  const std::optional<std::string> password = value("password");
  if (!password) errors.push_back(body_error("password", "missing", "Field required"));
  // This must stay ahead of the two dereferences below, which rely on both values being present.
  if (!errors.empty()) throw RequestValidationError(ValidationError("body", errors), "body");
  form.username = *username;
  form.password = *password;
  form.scope = value("scope").value_or("");
  form.client_id = value("client_id");
  form.client_secret = value("client_secret");
  return form;
}

}  // namespace ostrel::server::api::routers::auth
