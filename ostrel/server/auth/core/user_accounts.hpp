#pragma once
// Account operations over the process-wide user store: new ids, hashing of every password that
// enters it, selective updates, the login check, and audit events with the caller's address.
#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/catalog/models/users.hpp"
#include "ostrel/server/auth/models/models.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::auth::core {

models::UserInDB to_user_in_db(const catalog::User& user);

std::optional<models::UserInDB> get_user(std::string_view user_id);
std::optional<models::UserInDB> get_user_by_username(std::string_view username);
// A new name must differ from every other in more than case: this finds the one it would clash
// with.
std::optional<models::UserInDB> get_user_by_username_in_any_case(std::string_view username);
std::optional<models::UserInDB> get_user_by_email(std::string_view email);

// An empty or absent `user_id` gives the account a new UUID. A taken name or address fails with
// the database's uniqueness error.
std::optional<models::UserInDB> create_user(const models::UserCreate& user_in,
                                            std::optional<std::string> user_id = std::nullopt);
std::optional<models::UserInDB> update_user(std::string_view user_id,
                                            const models::UserUpdate& user_in);
bool delete_user(std::string_view user_id);

struct UserListQuery {
  std::optional<catalog::Role> role{};
  std::optional<catalog::UserStatus> status{};
  std::optional<std::string> search{};
  std::int64_t skip = 0;
  std::int64_t limit = 100;
};
std::vector<models::UserInDB> list_users(const UserListQuery& query = {});

// The account when the password matches its hash, with the login stamped; none otherwise.
// A disabled account is returned but its login is not stamped: the login routes refuse it.
std::optional<models::UserInDB> authenticate_user(std::string_view username,
                                                  std::string_view password);

struct AuditEvent {
  std::optional<std::string> user_id;
  std::string action;
  std::optional<std::string> resource_type{};
  std::optional<std::string> resource_id{};
  std::optional<Json> details{};
};

// Written before it returns, with a new id; the client address and user agent come from
// `request` when one is given.
void log_audit_event(const AuditEvent& event, const httplib::Request* request = nullptr);

}  // namespace ostrel::server::auth::core
