/*
 * Opens the snapshot database, creates its tables on construction and keeps assets in an
 * insertion-ordered lookup.
 */
#include "ostrel/storage/snapshot_store/snapshot_store.hpp"

#include <utility>

#include "ostrel/storage/snapshot_store/snapshot_schema.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::storage {

// The index maps an FQN to its position in entries_, so a replacement keeps its place: putting a,
// b, then a again leaves a first with the new data.
void AssetsByFqn::put(std::string fqn, Json asset) {
  const auto [position, inserted] = index_.try_emplace(fqn, entries_.size());
  if (inserted) {
    entries_.emplace_back(std::move(fqn), std::move(asset));
  } else {
    entries_[position->second].second = std::move(asset);
  }
}

// The pointer leads into the vector and may dangle after the next put.
const Json* AssetsByFqn::find(const std::string& fqn) const {
  const auto position = index_.find(fqn);
  return position == index_.end() ? nullptr : &entries_[position->second].second;
}

SnapshotStore::SnapshotStore(std::string db_path, SnapshotStoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

// SQLite keeps foreign key enforcement and the busy timeout per connection, so every new
// connection sets them again.
SQLite::Database SnapshotStore::get_connection() const {
  SQLite::Database db = open_store_connection(db_path_);
  db.exec("PRAGMA foreign_keys = ON");
  db.exec("PRAGMA journal_mode=WAL");
  db.exec("PRAGMA busy_timeout=5000");
  return db;
}

void SnapshotStore::init_db() {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  for (const char* statement : SNAPSHOT_SCHEMA) db.exec(statement);
  transaction.commit();
}

SnapshotStore& get_snapshot_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static SnapshotStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
