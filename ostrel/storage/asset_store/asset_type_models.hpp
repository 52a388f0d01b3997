#pragma once
// Which record class an asset kind reads back as. DASHBOARD and REPORT have none: their rows
// come back as plain DataAsset records.
#include <memory>

#include "ostrel/catalog/models/models.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

// Builds the record from its complete field map, validating every field.
using AssetFactory = std::unique_ptr<catalog::DataAsset> (*)(const Json& fields);

// Null for a kind without a record class.
AssetFactory asset_type_model(catalog::AssetType asset_type);

// A copy of the same record class.
std::unique_ptr<catalog::DataAsset> clone_asset(const catalog::DataAsset& asset);

}  // namespace ostrel::storage
