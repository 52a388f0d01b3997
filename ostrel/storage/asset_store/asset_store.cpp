#include "ostrel/storage/asset_store/asset_store.hpp"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "ostrel/storage/asset_store/asset_schema.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::storage {
namespace {

bool assets_table_has_type_data(SQLite::Database& db) {
  SQLite::Statement columns(db, "PRAGMA table_info(assets)");
  while (columns.executeStep()) {
    if (columns.getColumn("name").getString() == "type_data") return true;
  }
  return false;
}

}  // namespace

AssetStore::AssetStore(std::string db_path, AssetStoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

// No pragma: foreign keys stay unenforced and the journal mode is whatever the file holds.
SQLite::Database AssetStore::get_connection() const { return open_store_connection(db_path_); }

std::string AssetStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void AssetStore::init_db() {
  SQLite::Database db = get_connection();
  db.exec(asset_schema::CREATE_ASSETS);
  // Files from before type_data existed get the column; asking first means a real failure
  // (a locked or read-only file) is not mistaken for "already there".
  if (!assets_table_has_type_data(db)) db.exec(asset_schema::ADD_TYPE_DATA);
  for (const char* statement : asset_schema::CREATE_SIDE_TABLES) db.exec(statement);
}

AssetGeneration AssetStore::generation() const {
  // One connection per file that only reads: its data_version moves with every commit any other
  // connection makes. A file made anew under the path is watched by a new one.
  struct Watch {
    std::unique_ptr<SQLite::Database> db;
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t opening = 0;
  };
  static std::mutex mutex;
  static std::map<std::string, Watch> watches;
  static std::uint64_t openings = 0;
  struct stat info {};
  if (::stat(db_path_.c_str(), &info) != 0) return {};
  const std::lock_guard lock(mutex);
  Watch& watch = watches[db_path_];
  if (!watch.db || watch.device != info.st_dev || watch.inode != info.st_ino) {
    watch.db = std::make_unique<SQLite::Database>(db_path_, SQLite::OPEN_READONLY);
    watch.device = info.st_dev;
    watch.inode = info.st_ino;
    watch.opening = ++openings;
  }
  SQLite::Statement version(*watch.db, "PRAGMA data_version");
  version.executeStep();
  return {.opening = watch.opening, .version = version.getColumn(0).getInt64()};
}

AssetStore& get_asset_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static AssetStore store(runtime::data_file(ASSET_DB_FILE).string());
  return store;
}

}  // namespace ostrel::storage
