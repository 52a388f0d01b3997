#pragma once
// Which registered data source an asset is measured on, and where in it the asset lies.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"

namespace ostrel::server::quality {

// Database, schema and table of an fqn: "db.schema.table", or a harvested "db::schema.table".
struct AssetPlace {
  std::string database;
  std::string schema;
  std::string table;
};
AssetPlace place_of(std::string_view fqn);

// The one registered source of that database. Two sources of one database name cannot be told
// apart by the asset: the choice is refused rather than made for the newest, so that no check
// measures one source's table with another's host and credentials.
struct SourceChoice {
  std::optional<catalog::DataSource> source{};
  std::string refusal{};  // why there is none
};
SourceChoice source_of_database(const storage::DataSourceStore& store, const std::string& database);

}  // namespace ostrel::server::quality
