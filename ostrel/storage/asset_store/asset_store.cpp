#include "ostrel/storage/asset_store/asset_store.hpp"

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

AssetStore& get_asset_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static AssetStore store(runtime::data_file(ASSET_DB_FILE).string());
  return store;
}

}  // namespace ostrel::storage
