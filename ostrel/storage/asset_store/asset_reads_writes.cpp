// Single assets: reads by name or id, create, update, upsert and delete with side rows.
#include <exception>
#include <optional>
#include <string>

#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/asset_store/asset_type_models.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::storage {
namespace {

using catalog::AssetClass;

// Runs a query with one placeholder and turns the first row into a record, or gives null when
// there is none. The connection goes along because row_to_asset reads the side tables through it.
AssetPtr read_one(SQLite::Database& db, const char* sql, std::string_view value) {
  SQLite::Statement query(db, sql);
  query.bind(1, std::string(value));
  if (!query.executeStep()) return nullptr;
  return AssetStore::row_to_asset(query, db);
}

// A TableAsset or descendant gets a table_assets row, a ColumnAsset a column_assets row.
void write_side_row(SQLite::Database& db, const catalog::DataAsset& asset, const char* verb) {
  // The record's class decides, not its `type` value, so a plain DataAsset gets no side row even
  // when its type says table. The reference casts throw std::bad_cast if the object is not of the
  // class it reports.
  if (catalog::derives_from(asset.asset_class(), AssetClass::TABLE)) {
    const auto& table = dynamic_cast<const catalog::TableAsset&>(asset);
    SQLite::Statement insert(db, std::string(verb) +
                                     " INTO table_assets (asset_id, database, schema_name, "
                                     "row_count, table_type, ddl) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, table.id);
    insert.bind(2, table.database);
    insert.bind(3, table.schema_name);
    // An unknown row count is stored as NULL, so it stays distinct from a table with 0 rows.
    if (table.row_count) {
      insert.bind(4, static_cast<std::int64_t>(*table.row_count));
    } else {
      insert.bind(4);
    }
    insert.bind(5, table.table_type);
    bind_optional(insert, 6, table.ddl);
    insert.exec();
  } else if (asset.asset_class() == AssetClass::COLUMN) {
    const auto& column = dynamic_cast<const catalog::ColumnAsset&>(asset);
    SQLite::Statement insert(db, std::string(verb) +
                                     " INTO column_assets (asset_id, table_fqn, data_type, "
                                     "is_nullable, default_value, is_primary_key, is_foreign_key, "
                                     "foreign_key_to) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, column.id);
    insert.bind(2, column.table_fqn);
    insert.bind(3, column.data_type);
    // SQLite has no boolean type; flags are stored as 1 or 0 and read back with a test against 0.
    insert.bind(4, column.is_nullable ? 1 : 0);
    bind_optional(insert, 5, column.default_value);
    insert.bind(6, column.is_primary_key ? 1 : 0);
    insert.bind(7, column.is_foreign_key ? 1 : 0);
    bind_optional(insert, 8, column.foreign_key_to);
    insert.exec();
  }
}

// Writes a new row with the version and creation time the record brings; from then on
// update_asset_row counts the version up in the database.
void insert_asset_row(SQLite::Database& db, const AssetRowParams& row) {
  SQLite::Statement insert(db,
                           "INSERT INTO assets (id, fqn, name, type, description, owner_id, "
                           "tags, custom_properties, type_data, created_at, updated_at, version) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, row.id);
  insert.bind(2, row.fqn);
  insert.bind(3, row.name);
  insert.bind(4, row.type);
  bind_optional(insert, 5, row.description);
  bind_optional(insert, 6, row.owner_id);
  insert.bind(7, row.tags);
  insert.bind(8, row.custom_properties);
  bind_optional(insert, 9, row.type_data);
  insert.bind(10, row.created_at);
  insert.bind(11, row.updated_at);
  insert.bind(12, row.version);
  insert.exec();
}

void update_asset_row(SQLite::Database& db, const AssetRowParams& row,
                      bool keep_curated_values = false) {
  // A harvest brings what the source has: an owner, description, tags or properties it leaves
  // empty are users' curation and stay.
  SQLite::Statement update(db, keep_curated_values
                                   ? "UPDATE assets SET name = ?, "
                                     "description = COALESCE(NULLIF(?, ''), description), "
                                     "owner_id = COALESCE(?, owner_id), "
                                     "tags = CASE WHEN ?4 = '[]' THEN tags ELSE ?4 END, "
                                     "custom_properties = CASE WHEN ?5 = '{}' "
                                     "THEN custom_properties ELSE ?5 END, type_data = ?, "
                                     "updated_at = ?, version = version + 1 WHERE id = ?"
                                   : "UPDATE assets SET name = ?, description = ?, owner_id = ?, "
                                     "tags = ?, custom_properties = ?, type_data = ?, "
                                     "updated_at = ?, version = version + 1 WHERE id = ?");
  // One set of bindings serves both statements. A plain "?" takes the number after the highest one
  // used so far, so in the first statement name, description and owner are 1 to 3, "?4" and "?5"
  // can each appear twice, and type_data, updated_at and id come out as 6 to 8. Adding a
  // placeholder in the middle shifts all that follow.
  update.bind(1, row.name);
  // When curated values are kept, NULLIF turns empty text into NULL, so a missing and an empty
  // description both leave the stored one alone. In the plain update either replaces it.
  bind_optional(update, 2, row.description);
  // For the owner only NULL keeps the stored value; empty text counts as a value.
  bind_optional(update, 3, row.owner_id);
  update.bind(4, row.tags);
  update.bind(5, row.custom_properties);
  bind_optional(update, 6, row.type_data);
  update.bind(7, row.updated_at);
  // The row is found by id. Neither statement touches fqn, type or created_at, and the record's
  // own version is ignored in favour of the stored one plus 1.
  update.bind(8, row.id);
  update.exec();
}

// The id a record has to take on before it can update the row stored under its fqn.
std::optional<std::string> stored_id_of(SQLite::Database& db, const std::string& fqn) {
  SQLite::Statement query(db, "SELECT id FROM assets WHERE fqn = ?");
  query.bind(1, fqn);
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getString();
}

// Inserts the record, or updates the stored one of its fqn and takes its id.
void upsert_row(const AssetStore& store, SQLite::Database& db, catalog::DataAsset& asset,
                AssetUpsertOptions options) {
  if (std::optional<std::string> stored_id = stored_id_of(db, asset.fqn)) {
    // Has to come before the writes: the update looks for the row by this id, and the side row is
    // stored under it. With the caller's own id the update would match nothing.
    asset.id = *stored_id;
    update_asset_row(db, store.asset_to_row_params(asset), options.keep_curated_values);
    // An earlier upsert may have left a side row for this id, which a plain INSERT would add to or
    // collide with.
    write_side_row(db, asset, "INSERT OR REPLACE");
  } else {
    insert_asset_row(db, store.asset_to_row_params(asset));
    write_side_row(db, asset, "INSERT");
  }
}

}  // namespace

AssetPtr AssetStore::get_asset(std::string_view asset_fqn) const {
  SQLite::Database db = get_connection();
  return read_one(db, "SELECT * FROM assets WHERE fqn = ?", asset_fqn);
}

AssetPtr AssetStore::get_asset_by_id(std::string_view asset_id) const {
  SQLite::Database db = get_connection();
  return read_one(db, "SELECT * FROM assets WHERE id = ?", asset_id);
}

// Does not build the record, so a row whose JSON or dates cannot be read still counts as existing.
bool AssetStore::asset_exists(std::string_view fqn) const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db, "SELECT 1 FROM assets WHERE fqn = ?");
  query.bind(1, std::string(fqn));
  return query.executeStep();
}

// Filters the given names down to the stored ones, in the order given and with duplicates kept.
// One prepared statement is used for all names, which saves preparing the same SQL for each.
std::vector<std::string> AssetStore::existing_fqns(const std::vector<std::string>& fqns) const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db, "SELECT 1 FROM assets WHERE fqn = ?");
  std::vector<std::string> out;
  for (const std::string& fqn : fqns) {
    query.bind(1, fqn);
    if (query.executeStep()) out.push_back(fqn);
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    query.reset();
  }
  return out;
}

std::int64_t AssetStore::get_asset_count(std::optional<catalog::AssetType> asset_type) const {
  SQLite::Database db = get_connection();
  if (!asset_type) {
    SQLite::Statement query(db, "SELECT COUNT(*) as cnt FROM assets");
    // COUNT gives exactly one row even for an empty table, so the result of the step needs no
    // check.
    query.executeStep();
    return query.getColumn("cnt").getInt64();
  }
  SQLite::Statement query(db, "SELECT COUNT(*) as cnt FROM assets WHERE type = ?");
  query.bind(1, std::string(catalog::to_string(*asset_type)));
  query.executeStep();
  return query.getColumn("cnt").getInt64();
}

// The main row and the side row are written in one transaction, so a failure in the second leaves
// no half-stored asset. The result is read back and can differ from the argument: its updated_at
// is the time of the write.
AssetPtr AssetStore::create_asset(const catalog::DataAsset& asset) {
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    insert_asset_row(db, asset_to_row_params(asset));
    write_side_row(db, asset, "INSERT");
  });
  return get_asset_by_id(asset.id);
}

// Gives null for an unknown id. All values of the record are written, so an empty description,
// owner or tag list clears the stored one, unlike in a harvest. A changed fqn or type is not
// stored.
AssetPtr AssetStore::update_asset(const catalog::DataAsset& asset) {
  if (!get_asset_by_id(asset.id)) return nullptr;
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    update_asset_row(db, asset_to_row_params(asset));
    write_side_row(db, asset, "INSERT OR REPLACE");
  });
  return get_asset_by_id(asset.id);
}

// Matches by fqn, not by id. When the asset is already stored, the caller's record is changed to
// carry the stored id; otherwise it is inserted with the id it has.
AssetPtr AssetStore::upsert_asset(catalog::DataAsset& asset) {
  const AssetPtr existing = get_asset(asset.fqn);
  if (!existing) return create_asset(asset);
  asset.id = existing->id;
  if (AssetPtr updated = update_asset(asset)) return updated;
  // Deleted between the lookup and the update: the caller's record, carrying the stored id.
  return clone_asset(asset);
}

// The pointers are borrowed for the call, and null ones are passed over by upsert_assets. A record
// that fails is logged and left out of the count; the others are still saved.
std::int64_t AssetStore::bulk_upsert_assets(const std::vector<AssetPtr>& assets) {
  std::vector<catalog::DataAsset*> records;
  records.reserve(assets.size());
  for (const AssetPtr& asset : assets) records.push_back(asset.get());
  return upsert_assets(records, [](const catalog::DataAsset& asset, const std::exception& error) {
    logging_config::logger("ostrel.server.storage.asset_store")
        ->warn("Skipped asset {}: {}", asset.fqn, error.what());
  });
}

// Saves each group completely or not at all, with one commit for all groups. If the second of
// three groups fails, the first and third are stored and the result is 2. Null records are passed
// over, and an empty group counts as saved.
std::int64_t AssetStore::upsert_asset_groups(
    const std::vector<std::vector<catalog::DataAsset*>>& groups, const GroupFailure& on_failure) {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  std::int64_t saved = 0;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    // The savepoint marks the state before this group, so a failure can undo its rows without
    // losing earlier groups in the same transaction.
    db.exec("SAVEPOINT upsert_group");
    try {
      for (catalog::DataAsset* asset : groups[group]) {
        if (asset != nullptr) upsert_row(*this, db, *asset, {});
      }
      db.exec("RELEASE upsert_group");
      ++saved;
    } catch (const std::exception& error) {
      // ROLLBACK TO undoes the work but leaves the savepoint open; the RELEASE after it removes
      // it, so that savepoints do not pile up from group to group.
      db.exec("ROLLBACK TO upsert_group");
      db.exec("RELEASE upsert_group");
      // Runs while the transaction is still open. If the callback throws, the transaction is
      // destroyed without a commit and the groups saved so far are rolled back as well.
      on_failure(group, error);
    }
  }
  transaction.commit();
  return saved;
}

// Works like upsert_asset_groups with every record as its own group: one failing record is undone
// and reported, the rest are committed together. The result counts the records saved, without
// nulls and failures. Each record that was already stored takes on its stored id.
std::int64_t AssetStore::upsert_assets(const std::vector<catalog::DataAsset*>& assets,
                                       const UpsertFailure& on_failure,
                                       AssetUpsertOptions options) {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  std::int64_t saved = 0;
  for (catalog::DataAsset* asset : assets) {
    if (asset == nullptr) continue;
    db.exec("SAVEPOINT upsert_one");
    try {
      upsert_row(*this, db, *asset, options);
      db.exec("RELEASE upsert_one");
      ++saved;
    } catch (const std::exception& error) {
      db.exec("ROLLBACK TO upsert_one");
      db.exec("RELEASE upsert_one");
      on_failure(*asset, error);
    }
  }
  transaction.commit();
  return saved;
}

bool AssetStore::delete_asset(std::string_view asset_id) {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  const std::string id(asset_id);
  // The assets row has to go last: the grants are found through its fqn, so deleting it first
  // would leave the subquery empty and the grants behind.
  for (const char* sql : {"DELETE FROM table_assets WHERE asset_id = ?",
                          "DELETE FROM column_assets WHERE asset_id = ?",
                          "DELETE FROM asset_permissions WHERE asset_fqn IN "
                          "(SELECT fqn FROM assets WHERE id = ?)"}) {
    SQLite::Statement statement(db, sql);
    statement.bind(1, id);
    statement.exec();
  }
  SQLite::Statement remove(db, "DELETE FROM assets WHERE id = ?");
  remove.bind(1, id);
  const int deleted = remove.exec();
  transaction.commit();
  // The count comes from the assets table alone, so an unknown id gives false.
  return deleted > 0;
}

}  // namespace ostrel::storage
