/*
 * Turns JSON bodies into auth records and records back into JSON, and copies accounts and audit
 * entries from their catalog types. Each from_json goes the same way: it makes a strict
 * FieldReader, reads the fields through it and calls finish before it returns the record. The
 * read_ and check_ helpers hold the rules for usernames, addresses and passwords, so creating and
 * updating an account apply the same limits. LoginRequest stays outside those rules and takes its
 * two values as sent.
 */
#include "ostrel/server/auth/models/models.hpp"

#include "ostrel/lineage/models/field_reader.hpp"
#include "ostrel/server/auth/models/email_str.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::server::auth::models {
namespace {

using lineage::detail::FieldReader;
using lineage::detail::REQUIRED;

// Bodies come from outside: integers only from JSON integers.
FieldReader reader_for(std::string record, const Json& input) {
  return FieldReader(std::move(record), input, {.strict_scalars = true});
}

// Reports a broken rule in the reader's own error form, with the key as both the field name and
// the whole location, since these records are flat.
void fail_at(FieldReader& reader, std::string_view key, std::string type, std::string message) {
  reader.fail(FieldError{.field = std::string(key),
                         .message = std::move(message),
                         .type = std::move(type),
                         .location = {std::string(key)}});
}

// Lengths count characters, not bytes.
void check_length(FieldReader& reader, std::string_view key, const std::string& value,
                  std::size_t minimum, std::optional<std::size_t> maximum = std::nullopt) {
  const std::size_t length = text::length(value);
  if (length < minimum) {
    // Only the minimum needs a singular: a limit of 1 reads "at least 1 character", a limit of 3
    // "at least 3 characters".
    const char* unit = minimum == 1 ? " character" : " characters";
    fail_at(reader, key, "string_too_short",
            "String should have at least " + std::to_string(minimum) + unit);
  } else if (maximum && length > *maximum) {
    fail_at(reader, key, "string_too_long",
            "String should have at most " + std::to_string(*maximum) + " characters");
  }
}

// A name an account is being given, or one it already has (kept as it was stored).
enum class NameOf { new_account, stored_account };

// A new name is kept without the white space around it, so " ann" and "ann" are one name.
void check_username(FieldReader& reader, std::string& name, NameOf whose) {
  // Trimmed before the length check, so blanks cannot make up the minimum: a name of three spaces
  // is measured as empty. A stored name is left alone, because changing it on reading would make
  // it differ from its row.
  if (whose == NameOf::new_account) name = text::strip(name);
  check_length(reader, "username", name, USERNAME_MIN_LENGTH, USERNAME_MAX_LENGTH);
}

// Looks at the raw value to learn whether the key is there and whether it is a string. The length
// rule is skipped for other types, which would otherwise be measured as an empty name and get a
// misleading second message.
void read_username(FieldReader& reader, std::string& out, NameOf whose) {
  const Json* value = reader.raw("username", REQUIRED);
  if (value == nullptr) return;
  reader.text("username", out);
  if (value->is_string()) check_username(reader, out, whose);
}

// bcrypt reads only a password's first bytes: a longer one is refused rather than cut short.
void check_password(FieldReader& reader, std::string_view key, const std::string& value) {
  // The minimum counts characters and the maximum counts bytes: 40 letters of two bytes each count
  // as 40 for the first and 80 for the second.
  check_length(reader, key, value, PASSWORD_MIN_LENGTH);
  if (value.size() > PASSWORD_MAX_BYTES) {
    fail_at(reader, key, "string_too_long",
            "String should have at most " + std::to_string(PASSWORD_MAX_BYTES) + " bytes");
  }
}

// The key is a parameter because the records name the field differently: "password" for a new
// account, "new_password" for a reset.
void read_password(FieldReader& reader, std::string_view key, std::string& out) {
  const Json* value = reader.raw(key, REQUIRED);
  if (value == nullptr) return;
  reader.text(key, out);
  if (value->is_string()) check_password(reader, key, out);
}

// The address as the validation normalises it; the reason, never the input, in the error.
void read_email(FieldReader& reader, std::string& out, bool required) {
  // `out` is written only when the address passes; after a failure it keeps the value it had.
  const Json* value = reader.raw("email", required);
  if (value == nullptr) return;
  std::string given;
  reader.text("email", given);
  if (!value->is_string()) return;
  // Turns the exception into a field error, so a bad address is reported under "email" like other
  // bad fields.
  try {
    out = validate_email(given);
  } catch (const InvalidValue& error) {
    fail_at(reader, "email", "value_error",
            std::string("value is not a valid email address: ") + error.what());
  }
}

// Absent and null both leave `out` unset. The value is read into a plain member first and then
// wrapped, so an unset optional keeps meaning "not given".
template <class E>
void read_optional_enum(FieldReader& reader, std::string_view key, std::optional<E>& out) {
  const Json* value = reader.raw(key);
  if (value == nullptr || value->is_null()) return;
  E member{};
  reader.enumeration(key, member);
  out = member;
}

// An unset value is written as null, so the key is still present in the output.
Json optional_text(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json optional_time(const std::optional<timeutil::TimePoint>& value) {
  return value ? Json(timeutil::isoformat(*value)) : Json(nullptr);
}

// The default treats the name as a stored one; a caller reading a new account has to say so, or
// the name is not trimmed.
void read_base(FieldReader& reader, UserBase& out, NameOf whose = NameOf::stored_account) {
  read_username(reader, out.username, whose);
  read_email(reader, out.email, REQUIRED);
}

// Shared by UserResponse and UserInDB, which builds on it, so a field required here is required in
// both. The avatar and the last login may be missing, as a new account has neither.
void read_response(FieldReader& reader, UserResponse& out) {
  read_base(reader, out);
  reader.text("id", out.id, REQUIRED);
  reader.enumeration("role", out.role, REQUIRED);
  reader.enumeration("status", out.status, REQUIRED);
  reader.text("avatar_url", out.avatar_url);
  reader.timestamp("last_login_at", out.last_login_at);
  reader.timestamp("created_at", out.created_at, REQUIRED);
  reader.timestamp("updated_at", out.updated_at, REQUIRED);
}

}  // namespace

UserBase UserBase::from_json(const Json& input) {
  FieldReader reader = reader_for("UserBase", input);
  UserBase out;
  read_base(reader, out);
  reader.finish();
  return out;
}

Json UserBase::to_json() const {
  Json out = Json::object();
  out["username"] = username;
  out["email"] = email;
  return out;
}

UserCreate UserCreate::from_json(const Json& input) {
  FieldReader reader = reader_for("UserCreate", input);
  UserCreate out;
  // Marks the name as new, so it is trimmed before it reaches create_user.
  read_base(reader, out, NameOf::new_account);
  read_password(reader, "password", out.password);
  // Not required: without the key the role keeps the default that UserCreate gives it.
  reader.enumeration("role", out.role);
  reader.finish();
  return out;
}

// Every field is optional, and one that is absent stays unset, which update_user passes on as
// "leave as it is". A value that is given meets the same rules as in a new account.
UserUpdate UserUpdate::from_json(const Json& input) {
  FieldReader reader = reader_for("UserUpdate", input);
  UserUpdate out;
  reader.text("username", out.username);
  if (out.username) check_username(reader, *out.username, NameOf::new_account);
  // Null counts as not given, so an update cannot blank the address. The optional is filled only
  // inside this block, because an engaged empty string would be taken as a new value.
  if (const Json* email = reader.raw("email"); email != nullptr && !email->is_null()) {
    std::string normalized;
    read_email(reader, normalized, false);
    out.email = normalized;
  }
  reader.text("password", out.password);
  if (out.password) check_password(reader, "password", *out.password);
  read_optional_enum(reader, "role", out.role);
  read_optional_enum(reader, "status", out.status);
  reader.text("avatar_url", out.avatar_url);
  // An empty list differs from no list: [] gives an engaged empty vector, which removes the custom
  // permissions, while null or a missing key keeps them.
  if (const Json* list = reader.raw("custom_permissions"); list != nullptr && !list->is_null()) {
    std::vector<catalog::Permission> permissions;
    reader.enumeration_list("custom_permissions", permissions);
    out.custom_permissions = std::move(permissions);
  }
  reader.finish();
  return out;
}

UserResponse UserResponse::from_json(const Json& input) {
  FieldReader reader = reader_for("UserResponse", input);
  UserResponse out;
  read_response(reader, out);
  reader.finish();
  return out;
}

// Extends the object made by UserBase, so both share the name and address keys. The password hash,
// the version and the custom permissions are not among the keys written, which keeps the hash out
// of answers built with it.
Json UserResponse::to_json() const {
  Json out = UserBase::to_json();
  out["id"] = id;
  out["role"] = std::string(catalog::to_string(role));
  out["status"] = std::string(catalog::to_string(status));
  out["avatar_url"] = optional_text(avatar_url);
  out["last_login_at"] = optional_time(last_login_at);
  out["created_at"] = timeutil::isoformat(created_at);
  out["updated_at"] = timeutil::isoformat(updated_at);
  return out;
}

UserInDB UserInDB::from_json(const Json& input) {
  FieldReader reader = reader_for("UserInDB", input);
  UserInDB out;
  read_response(reader, out);
  // May be absent: an account without a hash is a valid record, and authenticate_user refuses its
  // password login.
  reader.text("hashed_password", out.hashed_password);
  reader.integer("version", out.version);
  reader.enumeration_list("custom_permissions", out.custom_permissions);
  reader.finish();
  return out;
}

// Copies field by field, in step with to_user below. A field added to the account has to go into
// both, or it is silently lost on the way from the store or back to it.
UserInDB UserInDB::from_user(const catalog::User& user) {
  UserInDB out;
  out.id = user.id;
  out.username = user.username;
  out.email = user.email;
  out.hashed_password = user.hashed_password;
  out.role = user.role;
  out.status = user.status;
  out.avatar_url = user.avatar_url;
  out.last_login_at = user.last_login_at;
  out.created_at = user.created_at;
  out.updated_at = user.updated_at;
  out.version = user.version;
  out.custom_permissions = user.custom_permissions;
  return out;
}

// The inverse of from_user: an account taken through both keeps its id, hash, version and times.
catalog::User UserInDB::to_user() const {
  catalog::User out;
  out.id = id;
  out.username = username;
  out.email = email;
  out.hashed_password = hashed_password;
  out.role = role;
  out.status = status;
  out.avatar_url = avatar_url;
  out.last_login_at = last_login_at;
  out.created_at = created_at;
  out.updated_at = updated_at;
  out.version = version;
  out.custom_permissions = custom_permissions;
  return out;
}

Token Token::from_json(const Json& input) {
  FieldReader reader = reader_for("Token", input);
  Token out;
  reader.text("access_token", out.access_token, REQUIRED);
  // Optional on input; without it the type keeps the default set in Token.
  reader.text("token_type", out.token_type);
  reader.finish();
  return out;
}

Json Token::to_json() const {
  return Json::object({{"access_token", access_token}, {"token_type", token_type}});
}

TokenData TokenData::from_json(const Json& input) {
  FieldReader reader = reader_for("TokenData", input);
  TokenData out;
  reader.text("user_id", out.user_id);
  // The strict reader accepts a JSON integer here, so 3 passes and the text "3" does not.
  reader.integer("token_epoch", out.token_epoch);
  reader.finish();
  return out;
}

Json TokenData::to_json() const {
  return Json::object({{"user_id", optional_text(user_id)}, {"token_epoch", token_epoch}});
}

// Applies no trimming and no length limits, so a value outside the rules for new accounts still
// reaches the login check and fails there like a wrong password.
LoginRequest LoginRequest::from_json(const Json& input) {
  FieldReader reader = reader_for("LoginRequest", input);
  LoginRequest out;
  reader.text("username", out.username, REQUIRED);
  reader.text("password", out.password, REQUIRED);
  reader.finish();
  return out;
}

PasswordResetRequest PasswordResetRequest::from_json(const Json& input) {
  FieldReader reader = reader_for("PasswordResetRequest", input);
  PasswordResetRequest out;
  // A reset password meets the same length rules as that of a new account.
  read_password(reader, "new_password", out.new_password);
  reader.finish();
  return out;
}

AuditLogResponse AuditLogResponse::from_json(const Json& input) {
  FieldReader reader = reader_for("AuditLogResponse", input);
  AuditLogResponse out;
  reader.text("id", out.id, REQUIRED);
  // The key must be present although its value may be null, as for an event with no user. When it
  // is missing, the required read into a scratch string is there to raise the usual missing-field
  // error; the read that follows fills the optional.
  if (!reader.has("user_id")) {
    std::string missing;
    reader.text("user_id", missing, REQUIRED);
  }
  reader.text("user_id", out.user_id);
  reader.text("action", out.action, REQUIRED);
  reader.text("resource_type", out.resource_type);
  reader.text("resource_id", out.resource_id);
  reader.object("details", out.details);
  reader.text("ip_address", out.ip_address);
  reader.timestamp("created_at", out.created_at, REQUIRED);
  reader.finish();
  return out;
}

// Copies the stored entry into the form that to_json writes; as with accounts, a new field needs a
// line here and one in to_json and from_json.
AuditLogResponse AuditLogResponse::from_audit_log(const catalog::AuditLog& entry) {
  AuditLogResponse out;
  out.id = entry.id;
  out.user_id = entry.user_id;
  out.action = entry.action;
  out.resource_type = entry.resource_type;
  out.resource_id = entry.resource_id;
  out.details = entry.details;
  out.ip_address = entry.ip_address;
  out.created_at = entry.created_at;
  return out;
}

Json AuditLogResponse::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["user_id"] = optional_text(user_id);
  out["action"] = action;
  out["resource_type"] = optional_text(resource_type);
  out["resource_id"] = optional_text(resource_id);
  out["details"] = details;
  out["ip_address"] = optional_text(ip_address);
  out["created_at"] = timeutil::isoformat(created_at);
  return out;
}

}  // namespace ostrel::server::auth::models
