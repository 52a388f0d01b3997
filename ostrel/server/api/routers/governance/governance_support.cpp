/*
 * Gives route handlers their common steps: identify the caller, decide whether they may change a
 * record, read and check the JSON body, and send the reply envelope. Refusals of access and of
 * bodies leave as exceptions, so a handler that gets past these calls can rely on what they
 * checked. Business errors go through reply_failure instead, which returns normally. The second
 * read_object_body builds on the first, adding checks of single fields to the check that the body
 * is an object.
 */
#include "ostrel/server/api/routers/governance/governance_support.hpp"

#include <algorithm>

#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routers/per_user_quota.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/util/pyfloat.hpp"

namespace ostrel::server::api::routers::governance {

server::auth::models::UserInDB admit(const httplib::Request& req) {
  return server::auth::core::get_current_active_user(req);
}

// Admins and editors pass whoever owns the record; others must match its owner id.
void require_editor_or_owner(const server::auth::models::UserInDB& user,
                             const std::optional<std::string>& owner_id) {
  if (user.role == catalog::Role::ADMIN || user.role == catalog::Role::EDITOR) return;
  // A missing or empty owner matches nobody, so an unowned record can be changed by the two roles
  // alone.
  if (owner_id && !owner_id->empty() && *owner_id == user.id) return;
  throw HttpError(403, "The editor role or ownership is required to change this record");
}

void reply(httplib::Response& res, std::string_view message, Json data) {
  send_envelope(res, true, 0, message, std::move(data));
}

// Sends the failure but does not throw: the handler goes on after it and has to return by itself.
void reply_failure(httplib::Response& res, std::int64_t code, std::string_view message) {
  send_envelope(res, false, code, message);
}

Json mean_or_zero(double sum, std::int64_t count) {
  // Avoids dividing by zero and yields the integer 0, while a real mean is a float with one
  // decimal: 175 over 3 gives 58.3.
  if (count == 0) return 0;
  return py_round(sum / static_cast<double>(count), 1);
}

Json read_object_body(const httplib::Request& req) {
  // Tested before parsing, so that an absent body is reported as "missing" and not as malformed
  // JSON.
  if (req.body.empty()) {
    throw RequestValidationError(ValidationError("body", {FieldError{.field = "",
                                                                     .message = "Field required",
                                                                     .type = "missing",
                                                                     .location = {}}}),
                                 "body");
  }
  Json body = read_json_body(req);
  // A list or a bare string is valid JSON too; stopping it here lets callers look fields up by
  // name.
  if (!body.is_object()) {
    throw RequestValidationError(
        ValidationError("body", {FieldError{.field = "",
                                            .message = "Input should be a valid dictionary",
                                            .type = "dict_type",
                                            .location = {}}}),
        "body");
  }
  return body;
}

}  // namespace ostrel::server::api::routers::governance

namespace ostrel::server::api::routers::governance {
namespace {

// Tests the JSON type without converting: 5.0 is no INTEGER, and "5" is not one either. An empty
// list passes as TEXT_LIST.
bool holds(const Json& value, FieldKind kind) {
  switch (kind) {
    case FieldKind::TEXT:
      return value.is_string();
    case FieldKind::TEXT_OR_NULL:
      return value.is_string() || value.is_null();
    case FieldKind::INTEGER:
      // 2^63 and beyond arrive as unsigned: no column holds them.
      return value.is_number_integer() &&
             !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX);
    case FieldKind::TEXT_LIST:
      return value.is_array() &&
             std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); });
    case FieldKind::OBJECT:
      return value.is_object();
  }
  return false;
}

// The message for a value that `holds` refused; a new kind needs a case in both functions.
const char* expected(FieldKind kind) {
  switch (kind) {
    case FieldKind::TEXT:
      return "Input should be a valid string";
    case FieldKind::TEXT_OR_NULL:
      return "Input should be a valid string or null";
    case FieldKind::INTEGER:
      return "Input should be a valid 64-bit integer";
    case FieldKind::TEXT_LIST:
      return "Input should be a valid list of strings";
    case FieldKind::OBJECT:
      return "Input should be a valid dictionary";
  }
  return "Input is not valid";
}

// "Input should be 'a', 'b' or 'c'", as a literal's failure reads.
std::string one_of(const std::vector<std::string_view>& choices) {
  std::string out = "Input should be ";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // For three choices the second is preceded by a comma and the last by "or"; for two there is
    // just the "or".
    if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
    out += "'" + std::string(choices[i]) + "'";
  }
  return out;
}

}  // namespace

// Gathers the errors of all listed fields before throwing, so the caller learns of them in one
// reply. Fields not listed stay in the body unchecked.
Json read_object_body(const httplib::Request& req, std::initializer_list<BodyField> fields) {
  Json body = read_object_body(req);
  std::vector<FieldError> errors;
  for (const BodyField& field : fields) {
    // A listed field may be absent, and no default is filled in. An explicit null counts as
    // present and fails unless its kind allows it.
    if (!body.contains(field.name)) continue;
    const Json& value = body[field.name];
    // The type comes first, and choices are compared only for strings, with case, so a null
    // allowed by TEXT_OR_NULL passes whatever the choices are.
    if (!holds(value, field.kind)) {
      errors.push_back({.field = field.name,
                        .message = expected(field.kind),
                        .type = "type_error",
                        .location = {std::string(field.name)}});
    } else if (!field.choices.empty() && value.is_string() &&
               std::find(field.choices.begin(), field.choices.end(),
                         value.get_ref<const std::string&>()) == field.choices.end()) {
      errors.push_back({.field = field.name,
                        .message = one_of(field.choices),
                        .type = "literal_error",
                        .location = {std::string(field.name)}});
    }
  }
  if (!errors.empty()) throw RequestValidationError(ValidationError("body", errors), "body");
  return body;
}

}  // namespace ostrel::server::api::routers::governance
