#pragma once
// Catalog assets on the wire and the requests that change an asset's owner and permissions.
//
// TableAssetOut and ColumnAssetOut are kinds of AssetOut: placed where an AssetOut is declared
// (a list of AssetOut, ApiResponse<AssetOut>) they are held and written as an AssetOut, its ten
// fields only; written on their own they add their own fields after those ten.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/catalog/models/asset_type.hpp"
#include "ostrel/catalog/models/permission.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::schemas {

// Timestamps arrive already rendered as ISO-8601 text.
struct AssetOut {
  static constexpr std::string_view DESCRIPTION = "Asset output model.";

  std::string id{};                                     // required
  std::string fqn{};                                    // required
  std::string name{};                                   // required
  catalog::AssetType type = catalog::AssetType::TABLE;  // required
  std::optional<std::string> description{};
  std::optional<std::string> owner_id{};
  std::vector<std::string> tags{};
  std::string created_at{};  // required
  std::string updated_at{};  // required
  std::int64_t version = 0;  // required

  static AssetOut from_json(const Json& input);
  Json to_json() const;
};

struct TableAssetOut : AssetOut {
  static constexpr std::string_view DESCRIPTION = "Table asset output model.";

  std::string database{};     // required
  std::string schema_name{};  // required
  std::optional<std::int64_t> row_count{};
  std::string table_type = "BASE TABLE";
  std::optional<std::string> ddl{};

  static TableAssetOut from_json(const Json& input);
  Json to_json() const;
};

struct ColumnAssetOut : AssetOut {
  static constexpr std::string_view DESCRIPTION = "Column asset output model.";

  std::string table_fqn{};  // required
  std::string data_type{};  // required
  bool is_nullable = true;
  std::optional<std::string> default_value{};
  bool is_primary_key = false;
  bool is_foreign_key = false;
  std::optional<std::string> foreign_key_to{};

  static ColumnAssetOut from_json(const Json& input);
  Json to_json() const;
};

struct SetAssetOwnerRequest {
  static constexpr std::string_view DESCRIPTION = "Request to set asset owner.";

  std::string owner_id{};  // required

  static SetAssetOwnerRequest from_json(const Json& input);
  Json to_json() const;
};

struct TransferOwnershipRequest {
  static constexpr std::string_view DESCRIPTION = "Request to transfer asset ownership.";

  std::string new_owner_id{};  // required

  static TransferOwnershipRequest from_json(const Json& input);
  Json to_json() const;
};

// The user and the asset concerned come from the request path.
struct SetAssetPermissionRequest {
  static constexpr std::string_view DESCRIPTION = "Request to set asset permissions.";

  std::vector<catalog::Permission> permissions{};  // required
  bool is_deny = false;

  static SetAssetPermissionRequest from_json(const Json& input);
  Json to_json() const;
};

}  // namespace ostrel::server::api::schemas
