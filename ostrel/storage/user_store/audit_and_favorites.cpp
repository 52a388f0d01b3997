// The append-only audit trail and each user's favourite assets.
#include <string>
#include <vector>

#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::storage {

// The caller supplies the entry's id. Details that are absent or empty are stored as "{}", so the
// column holds JSON text either way.
void UserStore::create_audit_log(const AuditEntry& entry) {
  const std::string now = now_text();
  // Serialised before anything is written, so a value without JSON form writes nothing.
  const std::string details =
      entry.details && !entry.details->empty() ? json_dumps(*entry.details) : "{}";
  SQLite::Database db = get_connection();
  // If the insert throws, the transaction is rolled back as it goes out of scope.
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(db,
                           "INSERT INTO audit_log (id, user_id, action, resource_type, "
                           "resource_id, details, ip_address, user_agent, created_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, entry.log_id);
  bind_optional(insert, 2, entry.user_id);
  insert.bind(3, entry.action);
  bind_optional(insert, 4, entry.resource_type);
  bind_optional(insert, 5, entry.resource_id);
  insert.bind(6, details);
  bind_optional(insert, 7, entry.ip_address);
  bind_optional(insert, 8, entry.user_agent);
  insert.bind(9, now);
  insert.exec();
  transaction.commit();
}

// Reads the audit trail as a record of which assets were created here. The two literals must match
// what callers pass to create_audit_log, or the set comes back empty. Only creation entries are
// looked at, so an asset deleted later still appears.
std::unordered_set<std::string> UserStore::created_asset_ids() const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db,
                          "SELECT DISTINCT resource_id FROM audit_log WHERE action = "
                          "'asset_create' AND resource_type = 'asset' AND resource_id IS NOT NULL");
  std::unordered_set<std::string> ids;
  while (query.executeStep()) ids.insert(query.getColumn(0).getString());
  return ids;
}

// Newest first; a user without favourites gets an empty list.
std::vector<std::string> UserStore::get_favorites(std::string_view user_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(
      db, "SELECT fqn FROM user_favorites WHERE user_id = ? ORDER BY created_at DESC");
  query.bind(1, std::string(user_id));
  std::vector<std::string> fqns;
  while (query.executeStep()) fqns.push_back(query.getColumn(0).getString());
  return fqns;
}

void UserStore::add_favorite(std::string_view user_id, std::string_view fqn) {
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  // OR IGNORE skips a row that would break a uniqueness rule, without an error, and the stored row
  // keeps its created_at and so its place in the list.
  SQLite::Statement insert(
      db, "INSERT OR IGNORE INTO user_favorites (user_id, fqn, created_at) VALUES (?, ?, ?)");
  insert.bind(1, std::string(user_id));
  insert.bind(2, std::string(fqn));
  insert.bind(3, now);
  insert.exec();
  transaction.commit();
}

// Removing a favourite that is not there deletes no row and is no error.
void UserStore::remove_favorite(std::string_view user_id, std::string_view fqn) {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement remove(db, "DELETE FROM user_favorites WHERE user_id = ? AND fqn = ?");
  remove.bind(1, std::string(user_id));
  remove.bind(2, std::string(fqn));
  remove.exec();
  transaction.commit();
}

// A user without a row is at epoch 0, so nothing has to be written until end_tokens is first
// called.
std::int64_t UserStore::token_epoch(std::string_view user_id) const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db, "SELECT epoch FROM token_epochs WHERE user_id = ?");
  query.bind(1, std::string(user_id));
  return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

// Moves the user to the next epoch: the first call inserts 1, where token_epoch gave 0 before, and
// the second makes it 2.
void UserStore::end_tokens(std::string_view user_id) {
  SQLite::Database db = get_connection();
  // Insert and increment are one statement, which SQLite runs as its own transaction, so two calls
  // at once cannot both read the same epoch and lose a step.
  SQLite::Statement update(db,
                           "INSERT INTO token_epochs (user_id, epoch) VALUES (?, 1) "
                           "ON CONFLICT(user_id) DO UPDATE SET epoch = epoch + 1");
  update.bind(1, std::string(user_id));
  update.exec();
}

}  // namespace ostrel::storage
