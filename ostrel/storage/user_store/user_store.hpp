#pragma once
// User accounts, the audit trail and favourite assets in three tables of one SQLite file.
// Every operation opens its own connection; the store holds nothing but the path and a clock.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ostrel/catalog/models/users.hpp"
#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

// The initial administrator's address, under the reserved domain "invalid" so no real account
// can hold it.
inline constexpr std::string_view ADMIN_PLACEHOLDER_EMAIL = "admin@ostrel.invalid";
inline constexpr std::string_view ADMIN_USERNAME = "admin";
inline constexpr const char* ADMIN_PASSWORD_SETTING = "OSTREL_ADMIN_PASSWORD";

struct UserStoreOptions {
  StoreClock clock = timeutil::utc_now;
};

// Fields left empty stay as they are; an empty text or list is written.
struct UserChanges {
  std::optional<std::string> username{};
  std::optional<std::string> email{};
  std::optional<std::string> hashed_password{};
  std::optional<catalog::Role> role{};
  std::optional<catalog::UserStatus> status{};
  std::optional<std::string> avatar_url{};
  std::optional<std::vector<catalog::Permission>> custom_permissions{};
};

struct UserQuery {
  std::optional<catalog::Role> role{};
  std::optional<catalog::UserStatus> status{};
  std::optional<std::string> search{};  // anywhere in user name or address, ASCII case ignored
  std::int64_t skip = 0;
  std::int64_t limit = 100;  // negative: no limit
};

struct AuditEntry {
  std::string log_id;
  std::optional<std::string> user_id;
  std::string action;
  std::optional<std::string> resource_type{};
  std::optional<std::string> resource_id{};
  std::optional<Json> details{};
  std::optional<std::string> ip_address{};
  std::optional<std::string> user_agent{};
};

class UserStore {
 public:
  explicit UserStore(std::string db_path = "data/ostrel.db", UserStoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  SQLite::Database get_connection() const;
  static catalog::User row_to_user(const SQLite::Statement& row);

  std::optional<catalog::User> get_user(std::string_view user_id) const;
  std::optional<catalog::User> get_user_by_username(std::string_view username) const;
  // The oldest account whose name is `username` but for case.
  std::optional<catalog::User> get_user_by_username_in_any_case(std::string_view username) const;
  std::optional<catalog::User> get_user_by_email(std::string_view email) const;
  // The stored row read back; none only when a concurrent call deleted it meanwhile.
  std::optional<catalog::User> create_user(std::string_view user_id, std::string_view username,
                                           std::string_view email, std::string_view hashed_password,
                                           catalog::Role role);
  std::optional<catalog::User> update_user(std::string_view user_id,
                                           const UserChanges& changes = {});
  bool delete_user(std::string_view user_id);
  std::vector<catalog::User> list_users(const UserQuery& query = {}) const;
  std::optional<catalog::User> update_last_login(std::string_view user_id);

  void create_audit_log(const AuditEntry& entry);
  // The ids of the assets people registered through the asset routes, by their "asset_create"
  // events: no harvest made them.
  std::unordered_set<std::string> created_asset_ids() const;
  // The epoch of the user's tokens (0 until first moved on): a token of another is void.
  std::int64_t token_epoch(std::string_view user_id) const;
  void end_tokens(std::string_view user_id);

  std::vector<std::string> get_favorites(std::string_view user_id) const;
  void add_favorite(std::string_view user_id, std::string_view fqn);
  void remove_favorite(std::string_view user_id, std::string_view fqn);

 private:
  void init_db();
  void _init_default_admin();
  std::optional<catalog::User> find_one(const char* sql, std::string_view value) const;
  std::string now_text() const;

  std::string db_path_;
  UserStoreOptions options_;
};

// The one store of the process, on data_file("ostrel.db"); built once even under concurrent
// first calls, and tried again after a failed construction.
UserStore& get_user_store();

}  // namespace ostrel::storage
