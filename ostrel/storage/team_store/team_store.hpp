#pragma once
// Teams, their members and the assets assigned to them, in three tables of ostrel.db. Teams
// and members come back as JSON objects with camel-case keys, ready for the team routes.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

inline constexpr std::string_view DEFAULT_TEAM_ICON = "\U0001F465";
inline constexpr std::string_view DEFAULT_TEAM_COLOR = "#3b82f6";

struct TeamStoreOptions {
  StoreClock clock = timeutil::utc_now;
};

struct NewTeam {
  std::string name;
  std::string description;
  std::string owner_id;
  std::string icon = std::string(DEFAULT_TEAM_ICON);
  std::string color = std::string(DEFAULT_TEAM_COLOR);
};

// Fields left empty stay as they are; an empty text is written.
struct TeamChanges {
  std::optional<std::string> name{};
  std::optional<std::string> description{};
  std::optional<std::string> icon{};
  std::optional<std::string> color{};
};

struct TeamQuery {
  std::optional<std::string> search{};  // in name or description, ASCII case ignored
  std::int64_t skip = 0;
  std::int64_t limit = 100;  // negative: no limit
};

class TeamStore {
 public:
  explicit TeamStore(std::string db_path = "data/ostrel.db", TeamStoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  // Foreign keys on, write-ahead journal, 5 s busy wait.
  SQLite::Database get_connection() const;

  // Team objects: id, name, description, icon, color, ownerId, memberCount, assetCount,
  // createdAt, updatedAt.
  std::vector<Json> list_teams(const TeamQuery& query = {}) const;
  std::optional<Json> get_team(std::string_view team_id) const;
  // The team and its owner's membership are written together or not at all.
  std::optional<Json> create_team(const NewTeam& team);
  std::optional<Json> update_team(std::string_view team_id, const TeamChanges& changes = {});
  // Its members and assets go with it.
  bool delete_team(std::string_view team_id);
  std::vector<Json> get_teams_for_user(std::string_view user_id) const;

  // Member objects: teamId, userId, role, joinedAt. Owners first, then admins, then the rest,
  // each by joining time.
  std::vector<Json> list_members(std::string_view team_id) const;
  // Replaces an existing membership, role and joining time included.
  std::optional<Json> add_member(std::string_view team_id, std::string_view user_id,
                                 std::string_view role = "member");
  std::optional<Json> update_member_role(std::string_view team_id, std::string_view user_id,
                                         std::string_view role);
  bool remove_member(std::string_view team_id, std::string_view user_id);
  std::optional<Json> get_member(std::string_view team_id, std::string_view user_id) const;
  bool is_member(std::string_view team_id, std::string_view user_id) const;
  std::optional<std::string> get_member_role(std::string_view team_id,
                                             std::string_view user_id) const;

  // Newest assignment first.
  std::vector<std::string> list_team_assets(std::string_view team_id) const;
  // How many assignments were new; one transaction for the whole list.
  std::int64_t assign_assets(std::string_view team_id, const std::vector<std::string>& asset_fqns,
                             std::string_view added_by);
  std::int64_t unassign_assets(std::string_view team_id,
                               const std::vector<std::string>& asset_fqns);
  std::int64_t get_team_asset_count(std::string_view team_id) const;
  bool is_team_asset(std::string_view team_id, std::string_view asset_fqn) const;

 private:
  void init_db();
  static Json _row_to_team(const SQLite::Statement& row);
  static Json _row_to_member(const SQLite::Statement& row);
  std::string now_text() const;

  std::string db_path_;
  TeamStoreOptions options_;
};

// The one store of the process, on data_file("ostrel.db"); built once even under concurrent
// first calls, and tried again after a failed construction.
TeamStore& get_team_store();

}  // namespace ostrel::storage
