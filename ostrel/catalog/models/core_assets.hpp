#pragma once
// Registered data sources, the base asset record and the first typed assets.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/catalog/models/asset_type.hpp"
#include "ostrel/catalog/models/data_source_status.hpp"
#include "ostrel/catalog/models/data_source_type.hpp"
#include "ostrel/catalog/models/record_macros.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::catalog {

// The record class of an asset; differs from AssetType in that DASHBOARD and REPORT have none
// and routines have a class of their own.
enum class AssetClass {
  DATA_ASSET,
  DATABASE,
  SCHEMA,
  TABLE,
  COLUMN,
  VIEW,
  MATERIALIZED_VIEW,
  ROUTINE,
  STORED_PROCEDURE,
  FUNCTION,
  PACKAGE,
  PACKAGE_BODY,
  TRIGGER,
  SYNONYM,
  SEQUENCE,
  INDEX,
  CONSTRAINT,
  PARTITION,
  USER_DEFINED_TYPE,
};

// Whether records of `cls` are `ancestor` records ("a TableAsset or descendant").
bool derives_from(AssetClass cls, AssetClass ancestor);

// A registered connection; not the lineage model's DataSource.
struct DataSource {
  std::string id{};
  std::string name{};
  DataSourceType type = DataSourceType::MYSQL;
  std::string host{};
  std::int64_t port = 0;
  std::string database{};
  std::optional<std::string> username{};
  std::optional<std::string> encrypted_password{};
  DataSourceStatus status = DataSourceStatus::UNKNOWN;
  std::optional<timeutil::TimePoint> last_connected_at{};
  Json connection_params = Json::object();
  std::optional<std::string> created_by{};
  timeutil::TimePoint created_at = timeutil::utc_now();
  timeutil::TimePoint updated_at = timeutil::utc_now();
  std::int64_t version = 1;

  OSTREL_CATALOG_RECORD(DataSource);
};

struct DataAsset {
  std::string id{};
  AssetType type = AssetType::TABLE;
  std::string name{};
  std::string fqn{};
  std::optional<std::string> description{};
  std::optional<std::string> owner_id{};
  std::vector<std::string> tags{};
  Json custom_properties = Json::object();
  timeutil::TimePoint created_at = timeutil::utc_now();
  timeutil::TimePoint updated_at = timeutil::utc_now();
  std::int64_t version = 1;

  DataAsset() = default;
  DataAsset(const DataAsset&) = default;
  DataAsset& operator=(const DataAsset&) = default;
  DataAsset(DataAsset&&) = default;
  DataAsset& operator=(DataAsset&&) = default;
  virtual ~DataAsset() = default;

  static constexpr AssetClass CLASS = AssetClass::DATA_ASSET;
  virtual AssetClass asset_class() const { return CLASS; }
  static const detail::FieldTable<DataAsset>& fields();
  static DataAsset from_json(const Json& input);
  virtual Json to_json() const;
};

// The names every asset shares: a typed record's other fields are its own data.
const std::vector<std::string>& data_asset_field_names();

struct Database : DataAsset {
  OSTREL_CATALOG_ASSET(Database, DATABASE);
};

struct Schema : DataAsset {
  std::string database{};
  std::string schema_name{};

  OSTREL_CATALOG_ASSET(Schema, SCHEMA);
};

struct ColumnAsset : DataAsset {
  std::string table_fqn{};
  std::string data_type{};
  bool is_nullable = true;
  std::optional<std::string> default_value{};
  bool is_primary_key = false;
  bool is_foreign_key = false;
  std::optional<std::string> foreign_key_to{};

  OSTREL_CATALOG_ASSET(ColumnAsset, COLUMN);
};

struct TableAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::vector<ColumnAsset> columns{};
  std::optional<std::int64_t> row_count{};
  std::string table_type = "BASE TABLE";
  std::optional<std::string> ddl{};

  OSTREL_CATALOG_ASSET(TableAsset, TABLE);
};

}  // namespace ostrel::catalog
