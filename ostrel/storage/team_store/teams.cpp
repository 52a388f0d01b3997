// Team rows with their member and asset counts.
#include <string>
#include <vector>

#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// Each count is its own indexed subquery, so a team is never read members x assets times.
constexpr const char* TEAM_COLUMNS =
    "SELECT t.*, "
    "(SELECT COUNT(*) FROM team_members tm WHERE tm.team_id = t.id) AS member_count, "
    "(SELECT COUNT(*) FROM team_assets ta WHERE ta.team_id = t.id) AS asset_count "
    "FROM teams t";

// The converter comes in as a pointer because _row_to_team is private: this free function cannot
// name it, but the member functions can pass it.
std::vector<Json> all_teams(SQLite::Statement& query, Json (*to_team)(const SQLite::Statement&)) {
  std::vector<Json> teams;
  while (query.executeStep()) teams.push_back(to_team(query));
  return teams;
}

}  // namespace

// Needs a row with all the columns of teams, since getColumn throws on an unknown name. The two
// counts are the exception. The order of the assignments is the key order callers see.
Json TeamStore::_row_to_team(const SQLite::Statement& row) {
  // Looks the column up by hand so that a select without the count columns gives 0 instead of
  // throwing.
  auto count = [&](const char* name) -> std::int64_t {
    for (int i = 0; i < row.getColumnCount(); ++i) {
      if (std::string_view(row.getColumnName(i)) == name) return row.getColumn(i).getInt64();
    }
    return 0;
  };
  Json team = Json::object();
  team["id"] = row.getColumn("id").getString();
  team["name"] = row.getColumn("name").getString();
  team["description"] = row.getColumn("description").getString();
  team["icon"] = row.getColumn("icon").getString();
  team["color"] = row.getColumn("color").getString();
  team["ownerId"] = row.getColumn("owner_id").getString();
  team["memberCount"] = count("member_count");
  team["assetCount"] = count("asset_count");
  team["createdAt"] = row.getColumn("created_at").getString();
  team["updatedAt"] = row.getColumn("updated_at").getString();
  return team;
}

std::vector<Json> TeamStore::list_teams(const TeamQuery& query) const {
  std::string sql = TEAM_COLUMNS;
  // An empty search text means no filter, the same as none at all.
  const bool searching = query.search && !query.search->empty();
  if (searching) sql += " WHERE t.name LIKE ? OR t.description LIKE ?";
  // Creation times are ISO text, so sorting them as text puts the newest first.
  sql += " ORDER BY t.created_at DESC LIMIT ? OFFSET ?";
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, sql);
  // Placeholders shift with the search: with one, the pattern takes 1 and 2, the limit 3 and the
  // offset 4; without, limit and offset take 1 and 2.
  int index = 1;
  if (searching) {
    const std::string pattern = "%" + *query.search + "%";
    select.bind(index++, pattern);
    select.bind(index++, pattern);
  }
  select.bind(index++, query.limit);
  select.bind(index, query.skip);
  return all_teams(select, &TeamStore::_row_to_team);
}

std::optional<Json> TeamStore::get_team(std::string_view team_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, std::string(TEAM_COLUMNS) + " WHERE t.id = ?");
  select.bind(1, std::string(team_id));
  if (!select.executeStep()) return std::nullopt;
  return _row_to_team(select);
}

std::optional<Json> TeamStore::create_team(const NewTeam& team) {
  const std::string id = uuid4();
  // One reading of the clock serves createdAt, updatedAt and the owner's joinedAt, so a new team
  // has all three equal.
  const std::string now = now_text();
  {
    SQLite::Database db = get_connection();
    // IMMEDIATE takes the write lock at the start, so any waiting for other writers happens before
    // a row is inserted.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // The team goes in first because the member row's foreign key is checked as it is inserted.
    SQLite::Statement insert_team(db,
                                  "INSERT INTO teams (id, name, description, icon, color, "
                                  "owner_id, created_at, updated_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert_team.bind(1, id);
    insert_team.bind(2, team.name);
    insert_team.bind(3, team.description);
    insert_team.bind(4, team.icon);
    insert_team.bind(5, team.color);
    insert_team.bind(6, team.owner_id);
    insert_team.bind(7, now);
    insert_team.bind(8, now);
    insert_team.exec();
    SQLite::Statement insert_owner(
        db, "INSERT INTO team_members (team_id, user_id, role, joined_at) VALUES (?, ?, ?, ?)");
    insert_owner.bind(1, id);
    insert_owner.bind(2, team.owner_id);
    insert_owner.bind(3, "owner");
    insert_owner.bind(4, now);
    insert_owner.exec();
    // If an insert throws before this point, the transaction's destructor rolls both rows back.
    transaction.commit();
  }
  // Read back on a new connection, after the block above has closed its own, so the object carries
  // the counts: 1 member, 0 assets.
  return get_team(id);
}

std::optional<Json> TeamStore::update_team(std::string_view team_id, const TeamChanges& changes) {
  // The two lists grow in step, so the nth value belongs to the nth placeholder. Name and color
  // given make "UPDATE teams SET name = ?, color = ?, updated_at = ? WHERE id = ?" with four
  // values, the id last.
  std::vector<std::string> fragments;
  std::vector<std::string> values;
  // The fragments are literals from this function; the caller's text only ever goes in as a bound
  // value.
  auto set = [&](const char* fragment, const std::optional<std::string>& value) {
    if (!value) return;
    fragments.emplace_back(fragment);
    values.push_back(*value);
  };
  set("name = ?", changes.name);
  set("description = ?", changes.description);
  set("icon = ?", changes.icon);
  set("color = ?", changes.color);
  // Checked before updated_at joins the list; afterwards the list would never be empty and a call
  // without changes would still touch the row.
  if (fragments.empty()) return get_team(team_id);
  set("updated_at = ?", now_text());
  values.emplace_back(team_id);

  std::string sql = "UPDATE teams SET ";
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += fragments[i];
  }
  sql += " WHERE id = ?";
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(db, sql);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // SQLite numbers placeholders from 1.
      update.bind(static_cast<int>(i) + 1, values[i]);
    }
    update.exec();
  });
  return get_team(team_id);
}

// Only the teams row is named here; members and assets follow by ON DELETE CASCADE, which depends
// on get_connection having switched foreign keys on.
bool TeamStore::delete_team(std::string_view team_id) {
  SQLite::Database db = get_connection();
  return delete_by_id(db, "teams", team_id);
}

// The join picks the teams and the subqueries still count all their members. The key (team_id,
// user_id) allows one membership per user and team, so no team appears twice.
std::vector<Json> TeamStore::get_teams_for_user(std::string_view user_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(
      db, std::string(TEAM_COLUMNS) +
              " INNER JOIN team_members mine ON t.id = mine.team_id AND mine.user_id = ?"
              " ORDER BY t.created_at DESC");
  select.bind(1, std::string(user_id));
  return all_teams(select, &TeamStore::_row_to_team);
}

}  // namespace ostrel::storage
