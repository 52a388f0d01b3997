// Owners and per-user grants or denials on single assets, and the one asset-level decision.
#include <algorithm>

#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::storage {

// Gives null for an unknown asset. The record returned is read again after the update, so it
// carries the raised version and the new update time.
AssetPtr AssetStore::set_asset_owner(std::string_view asset_fqn, std::string_view owner_id) {
  if (!get_asset(asset_fqn)) return nullptr;
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(
        db, "UPDATE assets SET owner_id = ?, updated_at = ?, version = version + 1 WHERE fqn = ?");
    update.bind(1, std::string(owner_id));
    update.bind(2, now_text());
    update.bind(3, std::string(asset_fqn));
    update.exec();
  });
  return get_asset(asset_fqn);
}

// Null means that no row had both this fqn and this owner: the asset may be unknown or belong to
// someone else, and the caller cannot tell which.
AssetPtr AssetStore::transfer_asset_ownership(std::string_view asset_fqn,
                                              std::string_view current_owner_id,
                                              std::string_view new_owner_id) {
  int changed = 0;
  {
    // The owner test and the change are one statement: a transfer cannot succeed on an owner
    // that another call has just replaced.
    SQLite::Database db = get_connection();
    SQLite::Transaction transaction(db);
    SQLite::Statement update(db,
                             "UPDATE assets SET owner_id = ?, updated_at = ?, "
                             "version = version + 1 WHERE fqn = ? AND owner_id = ?");
    update.bind(1, std::string(new_owner_id));
    update.bind(2, now_text());
    update.bind(3, std::string(asset_fqn));
    update.bind(4, std::string(current_owner_id));
    // The count of changed rows is the only sign of success, so it is kept beyond the block, which
    // ends this connection before get_asset opens another.
    changed = update.exec();
    transaction.commit();
  }
  if (changed == 0) return nullptr;
  return get_asset(asset_fqn);
}

// An asset without an owner is owned by nobody, whatever `user_id` holds, and an unknown asset
// gives false.
bool AssetStore::is_asset_owner(std::string_view asset_fqn, std::string_view user_id) const {
  const AssetPtr asset = get_asset(asset_fqn);
  return asset && asset->owner_id && *asset->owner_id == user_id;
}

// Replaces whatever the user had on this asset, grant or denial, as a whole: permissions of the
// earlier entry are not merged in. The delete and the insert share one transaction, so other
// connections never see the user without an entry in between, and a failed insert leaves the old
// one in place.
void AssetStore::set_asset_permission(const AssetGrant& grant) {
  Json permissions = Json::array();
  for (catalog::Permission p : grant.permissions) {
    permissions.push_back(std::string(catalog::to_string(p)));
  }
  const std::string created_at = now_text();
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement remove(db, "DELETE FROM asset_permissions WHERE user_id = ? AND asset_fqn = ?");
  remove.bind(1, grant.user_id);
  remove.bind(2, grant.asset_fqn);
  remove.exec();
  SQLite::Statement insert(db,
                           "INSERT INTO asset_permissions (id, user_id, asset_fqn, asset_type, "
                           "is_deny, permissions, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, grant.permission_id);
  insert.bind(2, grant.user_id);
  insert.bind(3, grant.asset_fqn);
  insert.bind(4, std::string(catalog::to_string(grant.asset_type)));
  insert.bind(5, grant.is_deny ? 1 : 0);
  insert.bind(6, json_dumps(permissions));
  insert.bind(7, created_at);
  insert.exec();
  transaction.commit();
}

// No row gives nullopt, which means there is no entry for this user and asset. A row that cannot
// be read in full throws instead, so a damaged denial is not mistaken for an absent one.
std::optional<catalog::AssetPermission> AssetStore::get_asset_permissions(
    std::string_view user_id, std::string_view asset_fqn) const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db,
                          "SELECT * FROM asset_permissions WHERE user_id = ? AND asset_fqn = ?");
  query.bind(1, std::string(user_id));
  query.bind(2, std::string(asset_fqn));
  if (!query.executeStep()) return std::nullopt;
  catalog::AssetPermission out;
  out.id = query.getColumn("id").getString();
  out.user_id = query.getColumn("user_id").getString();
  out.asset_fqn = query.getColumn("asset_fqn").getString();
  out.asset_type = catalog::asset_type_from_string(query.getColumn("asset_type").getString());
  out.is_deny = query.getColumn("is_deny").getInt64() != 0;
  const Json permissions = Json::parse(query.getColumn("permissions").getString());
  if (!permissions.is_array()) throw InvalidValue("stored permissions are not a list");
  for (const Json& value : permissions) {
    if (!value.is_string()) throw InvalidValue("a stored permission is not text");
    out.permissions.push_back(catalog::permission_from_string(value.get<std::string>()));
  }
  const auto created_at = timeutil::parse_isoformat(query.getColumn("created_at").getString());
  if (!created_at) throw InvalidValue("Invalid isoformat string in created_at");
  out.created_at = *created_at;
  return out;
}

// Lists the assets whose denial for this user names `permission`. It looks at denial rows alone
// and does not consider ownership, which user_has_asset_permission puts before any denial.
std::vector<std::string> AssetStore::denied_asset_fqns(std::string_view user_id,
                                                       catalog::Permission permission) const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db,
                          "SELECT asset_fqn, permissions FROM asset_permissions "
                          "WHERE user_id = ? AND is_deny = 1 ORDER BY asset_fqn");
  query.bind(1, std::string(user_id));
  const std::string wanted(catalog::to_string(permission));
  std::vector<std::string> out;
  while (query.executeStep()) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // array, so it ends in the InvalidValue below like any other wrong shape.
    const Json permissions = Json::parse(query.getColumn(1).getString(), nullptr, false);
    if (!permissions.is_array()) throw InvalidValue("stored permissions are not a list");
    for (const Json& value : permissions) {
      if (value.is_string() && value.get<std::string>() == wanted) {
        out.push_back(query.getColumn(0).getString());
        // One hit is enough; going on would add the asset twice if its list repeated the
        // permission.
        break;
      }
    }
  }
  return out;
}

// Decides in a fixed order: the owner may do everything, even against a denial; then the user's
// entry on this asset counts if it lists the permission; otherwise the user's general permissions
// decide.
bool AssetStore::user_has_asset_permission(const catalog::User& user, std::string_view asset_fqn,
                                           catalog::Permission permission) const {
  if (is_asset_owner(asset_fqn, user.id)) return true;
  if (const auto grant = get_asset_permissions(user.id, asset_fqn)) {
    const bool listed = std::find(grant->permissions.begin(), grant->permissions.end(),
                                  permission) != grant->permissions.end();
    // An entry speaks only for the permissions it lists. A denial of one permission neither blocks
    // nor allows another, which falls through to the general check, and the same goes for a grant.
    if (listed) return !grant->is_deny;
  }
  return catalog::user_has_permission(user, permission);
}

}  // namespace ostrel::storage
