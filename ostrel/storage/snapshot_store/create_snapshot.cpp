// Writing a snapshot: version, previous state, change detection and every row in one
// immediate transaction.
#include <string>
#include <vector>

#include "ostrel/storage/snapshot_store/snapshot_store.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/json_loads.hpp"
#include "ostrel/util/pyrepr.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// Binds a dictionary value as the driver would: text, NULL, or a number's text.
void bind_value(SQLite::Statement& statement, int index, const Json* value, const char* if_absent) {
  // An absent key and a null value are different cases: the first binds the caller's fallback, the
  // second binds NULL, which a NOT NULL column then rejects at exec.
  if (value == nullptr) {
    statement.bind(index, if_absent);
  } else if (value->is_string()) {
    statement.bind(index, value->get_ref<const std::string&>());
  } else if (value->is_null()) {
    statement.bind(index);
  } else if (value->is_boolean()) {
    statement.bind(index, value->get<bool>() ? "1" : "0");  // a bool binds as an integer
  } else if (value->is_number()) {
    statement.bind(index, py_str(*value));
  } else {
    throw WrongType(std::string("Error binding parameter ") + std::to_string(index) + ": type '" +
                    value->type_name() + "' is not supported");
  }
}

// The pointer refers into the asset itself, so it is good only while that asset lives unchanged.
const Json* member(const Json& asset, const char* key) {
  const auto found = asset.find(key);
  return found == asset.end() ? nullptr : &*found;
}

// A missing type becomes "unknown", while a type that is present but null goes through py_str and
// is stored as "None".
std::string stored_type(const Json& asset) {
  const Json* type = member(asset, "type");
  return type == nullptr ? std::string("unknown") : py_str(*type);
}

// Null stays SQL NULL instead of becoming the text "None", so it reads back as null. Other values
// lose their JSON type: 1.0 is kept as "1.0" and ["x"] as "['x']".
void bind_text_form(SQLite::Statement& statement, int index, const Json& value) {
  if (value.is_null()) {
    statement.bind(index);
  } else {
    statement.bind(index, py_str(value));
  }
}

// MAX over an empty table still yields one row, holding NULL, so the first snapshot gets 1; with 1
// to 4 stored the next is 5. The result is unique only while the caller holds the write lock.
std::int64_t next_version(SQLite::Database& db) {
  SQLite::Statement select(db, "SELECT MAX(version) AS max_ver FROM metadata_snapshots");
  select.executeStep();
  const SQLite::Column max_ver = select.getColumn("max_ver");
  return max_ver.isNull() ? 1 : max_ver.getInt64() + 1;
}

}  // namespace

// Works on the caller's connection so that create_snapshot reads inside its own transaction.
// Leaving out "delete" rows is what makes a removal count once and a returning asset count as new.
// With no snapshots the state is empty.
AssetsByFqn SnapshotStore::latest_asset_state(SQLite::Database& db) const {
  AssetsByFqn state;
  // Equal times (a coarse clock) fall back on the version, which grows under the write lock.
  SQLite::Statement latest(
      db, "SELECT id FROM metadata_snapshots ORDER BY created_at DESC, version DESC LIMIT 1");
  if (!latest.executeStep()) return state;
  SQLite::Statement assets(db,
                           "SELECT asset_fqn, asset_data FROM snapshot_assets "
                           "WHERE snapshot_id = ? AND change_type != 'delete'");
  assets.bind(1, latest.getColumn(0).getString());
  while (assets.executeStep()) {
    state.put(assets.getColumn(0).getString(), json_loads(assets.getColumn(1).getString()));
  }
  return state;
}

AssetsByFqn SnapshotStore::get_latest_asset_state() const {
  SQLite::Database db = get_connection();
  return latest_asset_state(db);
}

std::optional<Json> SnapshotStore::create_snapshot(const std::vector<Json>& assets,
                                                   const SnapshotOrigin& origin) {
  const std::string snapshot_id = uuid4();
  {
    // The inner block closes the statements, the transaction and this connection before
    // get_snapshot opens its own connection at the end.
    SQLite::Database db = get_connection();
    // Taken before the version and previous state are read, so two snapshots written at once
    // neither share a version nor compare with the same predecessor.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // Read after the lock is taken, so unless the clock steps back, a higher version never has an
    // earlier time, and latest_asset_state picks the true predecessor.
    const std::string created_at = timeutil::isoformat(options_.clock());
    const std::int64_t version = next_version(db);
    const AssetsByFqn previous = latest_asset_state(db);
    const ChangeMap changes = compute_changes(previous, assets);
    // Holds pointers into changes, which therefore has to stay unmodified and outlive this map.
    std::unordered_map<std::string, const AssetChange*> change_of;
    for (const auto& [fqn, change] : changes) change_of.emplace(fqn, &change);

    SQLite::Statement insert_snapshot(
        db,
        "INSERT INTO metadata_snapshots (id, pipeline_id, pipeline_run_id, datasource_id, "
        "version, created_by, summary, asset_count, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?)");
    insert_snapshot.bind(1, snapshot_id);
    bind_optional(insert_snapshot, 2, origin.pipeline_id);
    bind_optional(insert_snapshot, 3, origin.pipeline_run_id);
    bind_optional(insert_snapshot, 4, origin.datasource_id);
    insert_snapshot.bind(5, version);
    bind_optional(insert_snapshot, 6, origin.created_by);
    insert_snapshot.bind(7, origin.summary);
    // Counts only the list as given. With "keep" passed in and "drop" removed, the count is 1
    // although two asset rows are written.
    insert_snapshot.bind(8, static_cast<std::int64_t>(assets.size()));
    insert_snapshot.bind(9, created_at);
    // The snapshot row goes in first because the asset and change rows refer to it by foreign key.
    insert_snapshot.exec();

    SQLite::Statement insert_asset(db,
                                   "INSERT INTO snapshot_assets (snapshot_id, asset_fqn, "
                                   "asset_type, asset_name, change_type, asset_data) "
                                   "VALUES (?, ?, ?, ?, ?, ?)");
    // One prepared statement serves every row: all six parameters are bound again each time, and
    // the reset lets it run once more. A repeated FQN breaks the primary key and throws, which
    // abandons the whole snapshot.
    const auto write_asset = [&](const Json& asset, const Json* fqn, const std::string& kind) {
      insert_asset.bind(1, snapshot_id);
      bind_value(insert_asset, 2, fqn, "");
      insert_asset.bind(3, stored_type(asset));
      bind_value(insert_asset, 4, member(asset, "name"), "");
      insert_asset.bind(5, kind);
      insert_asset.bind(6, json_dumps(asset));
      insert_asset.exec();
      insert_asset.reset();
    };
    for (const Json& asset : assets) {
      const Json* fqn = member(asset, "fqn");
      // This text key only serves to look up the change. The row binds the original value, so a
      // null FQN still fails the NOT NULL column even though its key here is empty.
      const std::string key = fqn == nullptr || fqn->is_null() ? std::string() : py_str(*fqn);
      const auto change = change_of.find(key);
      write_asset(asset, fqn, change == change_of.end() ? "unchanged" : change->second->type);
    }
    // A removal is kept as a row with the asset's last data, so counts and the feed show it.
    for (const auto& [fqn, change] : changes) {
      if (change.type != "delete") continue;
      // bind_value takes a Json pointer, so the map's string key is wrapped first. A "delete"
      // entry names an asset of the previous state, which is where its last data comes from.
      const Json fqn_text = fqn;
      write_asset(*previous.find(fqn), &fqn_text, "delete");
    }

    SQLite::Statement insert_change(db,
                                    "INSERT INTO snapshot_changes (snapshot_id, asset_fqn, "
                                    "asset_type, field, old_value, new_value) "
                                    "VALUES (?, ?, ?, ?, ?, ?)");
    // Insertion order sets the ascending ids by which get_snapshot later sorts the changes.
    for (const auto& [fqn, change] : changes) {
      for (const FieldChange& field : change.field_changes) {
        insert_change.bind(1, snapshot_id);
        insert_change.bind(2, fqn);
        insert_change.bind(3, change.asset_type);
        insert_change.bind(4, field.field);
        bind_text_form(insert_change, 5, field.old_value);
        bind_text_form(insert_change, 6, field.new_value);
        insert_change.exec();
        insert_change.reset();
      }
    }
    // An exception anywhere above skips this line, and the transaction's destructor rolls
    // everything back, leaving the version number free for the next attempt.
    transaction.commit();
  }
  return get_snapshot(snapshot_id);
}

}  // namespace ostrel::storage
