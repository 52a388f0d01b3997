#pragma once
// Catalogued assets with their typed details, owners and per-user grants in a SQLite file of
// their own ("ostrel_assets.db"). The store holds only the path and a clock: every database step
// opens its own connection and runs as one transaction.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ostrel/catalog/models/models.hpp"
#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

inline constexpr std::string_view ASSET_DB_FILE = "ostrel_assets.db";

// A record of one of the asset classes; null stands for "no such asset".
using AssetPtr = std::unique_ptr<catalog::DataAsset>;

struct AssetStoreOptions {
  StoreClock clock = timeutil::utc_now;
};

// The twelve column values of one assets row, in column order.
struct AssetRowParams {
  std::string id;
  std::string fqn;
  std::string name;
  std::string type;
  std::optional<std::string> description;
  std::optional<std::string> owner_id;
  std::string tags;
  std::string custom_properties;
  std::optional<std::string> type_data;
  std::string created_at;
  std::string updated_at;
  std::int64_t version;
};

struct AssetQuery {
  std::optional<catalog::AssetType> asset_type{};
  std::optional<std::string> owner_id{};  // empty filters nothing
  std::optional<std::string> search{};    // in fqn, name or description; empty filters nothing
  std::int64_t skip = 0;
  std::int64_t limit = 100;  // negative: no limit
};

struct AssetGrant {
  std::string permission_id;
  std::string user_id;
  std::string asset_fqn;
  catalog::AssetType asset_type = catalog::AssetType::TABLE;
  std::vector<catalog::Permission> permissions{};
  bool is_deny = false;
};

// An asset but for its curated values: what names it and what its definition reads.
struct AssetOutline {
  std::string fqn;
  catalog::AssetType type = catalog::AssetType::TABLE;
  std::optional<std::string> definition{};  // a table's or view's DDL
};

// Where the asset file stands: the same value means no commit since, by any connection or
// process.
struct AssetGeneration {
  std::uint64_t opening = 0;
  std::int64_t version = 0;
  bool operator==(const AssetGeneration&) const = default;
};

struct AssetUpsertOptions {
  // A harvest's write: a record without an owner, description, tags or custom properties leaves
  // the stored asset's as they are (users curated them; the source has none).
  bool keep_curated_values = false;
};

class AssetStore {
 public:
  explicit AssetStore(std::string db_path = std::string(ASSET_DB_FILE),
                      AssetStoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  SQLite::Database get_connection() const;
  // Read before what is derived from the file, and compared again before it is used.
  AssetGeneration generation() const;

  // Rows and records.
  static Json extract_type_data(const catalog::DataAsset& asset);
  AssetRowParams asset_to_row_params(const catalog::DataAsset& asset) const;
  // Side rows are read on `db`, the connection that read `row`.
  static AssetPtr row_to_asset(const SQLite::Statement& row, SQLite::Database& db);
  static AssetPtr reconstruct_from_type_data(catalog::AssetType asset_type, const Json& base_kwargs,
                                             const Json& type_data);

  // Single assets.
  AssetPtr get_asset(std::string_view asset_fqn) const;
  AssetPtr get_asset_by_id(std::string_view asset_id) const;
  AssetPtr create_asset(const catalog::DataAsset& asset);
  // Keyed by fqn; a stored asset's id is written into `asset`.
  AssetPtr upsert_asset(catalog::DataAsset& asset);
  // Each record on its own; one that fails is logged (fqn and error) and not counted.
  std::int64_t bulk_upsert_assets(const std::vector<AssetPtr>& assets);
  using UpsertFailure = std::function<void(const catalog::DataAsset&, const std::exception&)>;
  // Upserts by fqn over one connection and one transaction, as a sync writes thousands: a record
  // that fails is rolled back alone and handed to `on_failure`. Returns how many were saved.
  std::int64_t upsert_assets(const std::vector<catalog::DataAsset*>& assets,
                             const UpsertFailure& on_failure, AssetUpsertOptions options = {});
  using GroupFailure = std::function<void(std::size_t group, const std::exception&)>;
  // Upserts each group of records whole or not at all, all groups in one transaction, so that an
  // import of a thousand tables with their columns commits once: a group that fails is rolled
  // back alone and its place handed to `on_failure`. Returns how many groups were saved.
  std::int64_t upsert_asset_groups(const std::vector<std::vector<catalog::DataAsset*>>& groups,
                                   const GroupFailure& on_failure);
  bool asset_exists(std::string_view fqn) const;
  // Those of `fqns` that name an asset, in their order: one connection for the whole list.
  std::vector<std::string> existing_fqns(const std::vector<std::string>& fqns) const;
  std::int64_t get_asset_count(std::optional<catalog::AssetType> asset_type = std::nullopt) const;
  AssetPtr update_asset(const catalog::DataAsset& asset);
  bool delete_asset(std::string_view asset_id);

  // Many assets.
  // Whether some asset's fqn starts with `prefix` (exact, case-sensitive).
  bool holds_assets_under_prefix(std::string_view prefix) const;
  // Exact, case-sensitive prefix; all matches go in one transaction.
  std::int64_t delete_assets_by_fqn_prefix(std::string_view prefix);
  // What a new harvest of one data source does to its assets under `prefix`: each harvested
  // asset is upserted keeping the stored one's curated values, version count and grants, and only
  // the assets the harvest no longer has go, but those with an id in `kept_ids` (people
  // registered them). Returns how many were saved.
  std::int64_t resync_assets_under_prefix(std::string_view prefix,
                                          const std::vector<catalog::DataAsset*>& assets,
                                          const UpsertFailure& on_failure,
                                          const std::unordered_set<std::string>& kept_ids = {});
  // Newest first.
  std::vector<AssetPtr> list_assets(const AssetQuery& query = {}) const;
  // Every asset but the columns, in no order.
  std::vector<AssetOutline> asset_outlines() const;
  // The fqns of the column assets whose table is `table_fqn`, in fqn order.
  std::vector<std::string> get_columns_for_table(std::string_view table_fqn) const;

  // Ownership and grants.
  AssetPtr set_asset_owner(std::string_view asset_fqn, std::string_view owner_id);
  // Only when `current_owner_id` owns it at the moment of the write.
  AssetPtr transfer_asset_ownership(std::string_view asset_fqn, std::string_view current_owner_id,
                                    std::string_view new_owner_id);
  bool is_asset_owner(std::string_view asset_fqn, std::string_view user_id) const;
  // Replaces the user's row for the asset.
  void set_asset_permission(const AssetGrant& grant);
  std::optional<catalog::AssetPermission> get_asset_permissions(std::string_view user_id,
                                                                std::string_view asset_fqn) const;
  // The fqns of the user's deny rows that list the permission, in fqn order.
  std::vector<std::string> denied_asset_fqns(std::string_view user_id,
                                             catalog::Permission permission) const;
  // Owner, then a deny or grant row that lists the permission, then role and custom
  // permissions.
  bool user_has_asset_permission(const catalog::User& user, std::string_view asset_fqn,
                                 catalog::Permission permission) const;

 private:
  void init_db();
  std::string now_text() const;

  std::string db_path_;
  AssetStoreOptions options_;
};

// The one store of the process, on data_file("ostrel_assets.db"); a failed construction keeps
// nothing and the next call tries again.
AssetStore& get_asset_store();

}  // namespace ostrel::storage
