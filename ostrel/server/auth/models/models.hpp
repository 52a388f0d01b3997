#pragma once
// The records through which the authentication core and the routes exchange accounts, tokens,
// login and password-reset requests and audit entries. Built from JSON they validate every field
// and list each failure; undeclared keys are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/catalog/models/permission.hpp"
#include "ostrel/catalog/models/role.hpp"
#include "ostrel/catalog/models/user_status.hpp"
#include "ostrel/catalog/models/users.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::server::auth::models {

inline constexpr std::size_t USERNAME_MIN_LENGTH = 3;
inline constexpr std::size_t USERNAME_MAX_LENGTH = 50;
inline constexpr std::size_t PASSWORD_MIN_LENGTH = 8;
// What bcrypt hashes of a password, in bytes.
inline constexpr std::size_t PASSWORD_MAX_BYTES = 72;

struct UserBase {
  std::string username{};  // 3 to 50 characters
  std::string email{};     // a normalised address

  static UserBase from_json(const Json& input);
  Json to_json() const;
};

struct UserCreate : UserBase {
  std::string password{};  // plain, at least 8 characters; hashed before anything stores it
  catalog::Role role = catalog::Role::VIEWER;

  // Its JSON form is UserBase's: the plain password is never written out.
  static UserCreate from_json(const Json& input);
};

// Null fields stay as they are; an empty text or list is a value.
struct UserUpdate {
  std::optional<std::string> username{};
  std::optional<std::string> email{};
  std::optional<std::string> password{};
  std::optional<catalog::Role> role{};
  std::optional<catalog::UserStatus> status{};
  std::optional<std::string> avatar_url{};
  std::optional<std::vector<catalog::Permission>> custom_permissions{};

  static UserUpdate from_json(const Json& input);
};

// The reply form of an account: nine fields, never a hash.
struct UserResponse : UserBase {
  std::string id{};
  catalog::Role role = catalog::Role::VIEWER;
  catalog::UserStatus status = catalog::UserStatus::ACTIVE;
  std::optional<std::string> avatar_url{};
  std::optional<timeutil::TimePoint> last_login_at{};
  timeutil::TimePoint created_at{};
  timeutil::TimePoint updated_at{};

  static UserResponse from_json(const Json& input);
  // username, email, id, role, status, avatar_url, last_login_at, created_at, updated_at: also
  // for a UserInDB, which has no JSON form of its own, so its hash cannot reach a reply.
  Json to_json() const;
};

// The internal form of an account, as the account functions and the request checks return it.
struct UserInDB : UserResponse {
  std::optional<std::string> hashed_password{};
  std::int64_t version = 1;
  std::vector<catalog::Permission> custom_permissions{};

  static UserInDB from_json(const Json& input);
  // Built field by field from a stored account: its address was checked when it was stored (the
  // administrator's placeholder lies under a reserved domain on purpose).
  static UserInDB from_user(const catalog::User& user);
  catalog::User to_user() const;
};

struct Token {
  std::string access_token{};
  std::string token_type = "bearer";

  static Token from_json(const Json& input);
  Json to_json() const;
};

struct TokenData {
  std::optional<std::string> user_id{};
  std::int64_t token_epoch = 0;  // of the account when the token was issued

  static TokenData from_json(const Json& input);
  Json to_json() const;
};

// Either text may be empty: the login, not the record, refuses it.
struct LoginRequest {
  std::string username{};
  std::string password{};

  static LoginRequest from_json(const Json& input);
};

struct PasswordResetRequest {
  std::string new_password{};  // at least 8 characters

  static PasswordResetRequest from_json(const Json& input);
};

// No user agent: it is stored but never part of a reply.
struct AuditLogResponse {
  std::string id{};
  std::optional<std::string> user_id{};  // the key must be present; null is accepted
  std::string action{};
  std::optional<std::string> resource_type{};
  std::optional<std::string> resource_id{};
  Json details = Json::object();
  std::optional<std::string> ip_address{};
  timeutil::TimePoint created_at{};

  static AuditLogResponse from_json(const Json& input);
  static AuditLogResponse from_audit_log(const catalog::AuditLog& entry);
  Json to_json() const;
};

}  // namespace ostrel::server::auth::models
