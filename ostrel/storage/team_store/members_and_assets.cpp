// Memberships and team assets.
#include <string>
#include <vector>

#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/storage/team_store/team_store.hpp"

namespace ostrel::storage {

// Columns are read by name, so a query passed here must select all four; the keys change to camel
// case on the way out.
Json TeamStore::_row_to_member(const SQLite::Statement& row) {
  Json member = Json::object();
  member["teamId"] = row.getColumn("team_id").getString();
  member["userId"] = row.getColumn("user_id").getString();
  member["role"] = row.getColumn("role").getString();
  member["joinedAt"] = row.getColumn("joined_at").getString();
  return member;
}

// Owners come first, then admins, then every other role, and within a rank the earliest to join
// leads. An admin who joined last is still listed before a plain member who joined first.
std::vector<Json> TeamStore::list_members(std::string_view team_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db,
                           "SELECT * FROM team_members WHERE team_id = ? ORDER BY "
                           "CASE role WHEN 'owner' THEN 0 WHEN 'admin' THEN 1 ELSE 2 END, "
                           "joined_at");
  select.bind(1, std::string(team_id));
  std::vector<Json> members;
  while (select.executeStep()) members.push_back(_row_to_member(select));
  return members;
}

// Where the new row conflicts with a stored one on a unique key, REPLACE removes the old row and
// inserts this one, so joined_at starts afresh along with the role. update_member_role is the way
// to change a role and keep the join time.
std::optional<Json> TeamStore::add_member(std::string_view team_id, std::string_view user_id,
                                          std::string_view role) {
  const std::string now = now_text();
  {
    // The inner block closes this connection, and so releases the writer lock, before get_member
    // opens its own.
    SQLite::Database db = get_connection();
    // IMMEDIATE takes SQLite's write lock at BEGIN instead of at the insert.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement insert(db,
                             "INSERT OR REPLACE INTO team_members (team_id, user_id, role, "
                             "joined_at) VALUES (?, ?, ?, ?)");
    insert.bind(1, std::string(team_id));
    insert.bind(2, std::string(user_id));
    insert.bind(3, std::string(role));
    insert.bind(4, now);
    insert.exec();
    transaction.commit();
  }
  return get_member(team_id, user_id);
}

// Does not create a membership: when no row matches, the update changes nothing and get_member
// returns none.
std::optional<Json> TeamStore::update_member_role(std::string_view team_id,
                                                  std::string_view user_id, std::string_view role) {
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(db,
                             "UPDATE team_members SET role = ? WHERE team_id = ? AND user_id = ?");
    update.bind(1, std::string(role));
    update.bind(2, std::string(team_id));
    update.bind(3, std::string(user_id));
    update.exec();
  });
  // The transaction has committed by now, so the second connection that get_member opens sees the
  // new role.
  return get_member(team_id, user_id);
}

bool TeamStore::remove_member(std::string_view team_id, std::string_view user_id) {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement remove(db, "DELETE FROM team_members WHERE team_id = ? AND user_id = ?");
  remove.bind(1, std::string(team_id));
  remove.bind(2, std::string(user_id));
  // exec returns the number of rows deleted, which tells a real removal from a pair that was not
  // there; the commit happens in both cases.
  const int removed = remove.exec();
  transaction.commit();
  return removed > 0;
}

std::optional<Json> TeamStore::get_member(std::string_view team_id,
                                          std::string_view user_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, "SELECT * FROM team_members WHERE team_id = ? AND user_id = ?");
  select.bind(1, std::string(team_id));
  select.bind(2, std::string(user_id));
  if (!select.executeStep()) return std::nullopt;
  return _row_to_member(select);
}

// The selected constant is never read; whether the step yields a row is the whole answer.
bool TeamStore::is_member(std::string_view team_id, std::string_view user_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, "SELECT 1 FROM team_members WHERE team_id = ? AND user_id = ?");
  select.bind(1, std::string(team_id));
  select.bind(2, std::string(user_id));
  return select.executeStep();
}

std::optional<std::string> TeamStore::get_member_role(std::string_view team_id,
                                                      std::string_view user_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, "SELECT role FROM team_members WHERE team_id = ? AND user_id = ?");
  select.bind(1, std::string(team_id));
  select.bind(2, std::string(user_id));
  // None means there is no membership, which keeps it apart from a stored role that is an empty
  // string.
  if (!select.executeStep()) return std::nullopt;
  return select.getColumn(0).getString();
}

// Latest assigned first. Assets added by one assign_assets call share a stamp, so the query sets
// no order among them.
std::vector<std::string> TeamStore::list_team_assets(std::string_view team_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(
      db, "SELECT asset_fqn FROM team_assets WHERE team_id = ? ORDER BY added_at DESC");
  select.bind(1, std::string(team_id));
  std::vector<std::string> fqns;
  while (select.executeStep()) fqns.push_back(select.getColumn(0).getString());
  return fqns;
}

// Returns how many rows were really inserted, not how many names were given. If a unique key
// covers team and asset, assigning two names of which one is already there returns 1.
std::int64_t TeamStore::assign_assets(std::string_view team_id,
                                      const std::vector<std::string>& asset_fqns,
                                      std::string_view added_by) {
  const std::string now = now_text();
  std::int64_t added = 0;
  SQLite::Database db = get_connection();
  // One transaction covers the whole list, so a throw partway leaves none of it assigned.
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(db,
                           "INSERT OR IGNORE INTO team_assets (team_id, asset_fqn, added_by, "
                           "added_at) VALUES (?, ?, ?, ?)");
  for (const std::string& fqn : asset_fqns) {
    insert.bind(1, std::string(team_id));
    insert.bind(2, fqn);
    insert.bind(3, std::string(added_by));
    insert.bind(4, now);
    // An ignored row counts as 0 changes.
    added += insert.exec();
    // Puts the finished statement back to its start, so the next name can be bound and run without
    // preparing the SQL again.
    insert.reset();
  }
  transaction.commit();
  return added;
}

// Returns the number of rows deleted; names not assigned to the team add nothing, and a name given
// twice matches the same rows once.
std::int64_t TeamStore::unassign_assets(std::string_view team_id,
                                        const std::vector<std::string>& asset_fqns) {
  std::string sql = "DELETE FROM team_assets WHERE team_id = ? AND asset_fqn IN (";
  // Only placeholders go into the SQL text, and the names themselves are bound. Three names give
  // "?,?,?"; an empty list gives "IN ()", which SQLite accepts and which matches no row, so the
  // result is 0.
  for (std::size_t i = 0; i < asset_fqns.size(); ++i) sql += i == 0 ? "?" : ",?";
  sql += ")";
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement remove(db, sql);
  remove.bind(1, std::string(team_id));
  for (std::size_t i = 0; i < asset_fqns.size(); ++i) {
    // Parameters count from 1 and the team id holds the first, so the name at position 0 binds to
    // 2.
    remove.bind(static_cast<int>(i) + 2, asset_fqns[i]);
  }
  const int removed = remove.exec();
  transaction.commit();
  return removed;
}

std::int64_t TeamStore::get_team_asset_count(std::string_view team_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, "SELECT COUNT(*) AS cnt FROM team_assets WHERE team_id = ?");
  select.bind(1, std::string(team_id));
  // COUNT(*) yields one row even for a team with no assets, so that case reads its 0 from the
  // column below.
  if (!select.executeStep()) return 0;
  return select.getColumn("cnt").getInt64();
}

bool TeamStore::is_team_asset(std::string_view team_id, std::string_view asset_fqn) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, "SELECT 1 FROM team_assets WHERE team_id = ? AND asset_fqn = ?");
  select.bind(1, std::string(team_id));
  select.bind(2, std::string(asset_fqn));
  // True as soon as one matching row is found; no column value is read.
  return select.executeStep();
}

}  // namespace ostrel::storage
