#include "ostrel/storage/team_store/team_store.hpp"

#include <utility>

#include "ostrel/storage/team_store/team_schema.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::storage {

TeamStore::TeamStore(std::string db_path, TeamStoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

SQLite::Database TeamStore::get_connection() const {
  // The busy wait is already set at opening, so the first switch to WAL under load waits too.
  SQLite::Database db = open_store_connection(db_path_);
  db.exec("PRAGMA foreign_keys = ON");
  db.exec("PRAGMA journal_mode=WAL");
  db.exec("PRAGMA busy_timeout=5000");
  return db;
}

std::string TeamStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void TeamStore::init_db() {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  for (const char* statement : TEAM_SCHEMA) db.exec(statement);
  transaction.commit();
}

TeamStore& get_team_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static TeamStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
