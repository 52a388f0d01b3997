/*
 * Holds the data of partition and user-defined type assets together with their defaults. Reading
 * default-constructs a record and then overwrites the fields that the input names, so the
 * initializers and constructors here decide what an omitted optional field ends up as.
 */
#pragma once
// Partitions and user-defined types.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/models/partition_type.hpp"
#include "ostrel/catalog/models/record_macros.hpp"
#include "ostrel/catalog/models/udt_type.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::catalog {

struct PartitionAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::string table_name{};
  std::string table_fqn{};
  PartitionType partition_type = PartitionType::RANGE;
  std::string partition_name{};
  std::int64_t partition_position = 0;
  std::string partition_expression{};
  std::vector<std::string> partition_columns{};
  std::string high_value{};
  std::string low_value{};
  std::vector<std::string> list_values{};
  std::string tablespace{};
  bool is_subpartition = false;
  std::string parent_partition_name{};
  // Starts as an empty mapping, so an untouched record dumps {} and not null.
  Json statistics = Json::object();

  // Assigned in the body because type belongs to the base. asset_class() does not depend on it: a
  // partition read with type "table" still answers PARTITION.
  PartitionAsset() { type = AssetType::PARTITION; }

  OSTREL_CATALOG_ASSET(PartitionAsset, PARTITION);
};

// An attribute of a composite type.
struct UdtAttribute {
  std::string name{};
  std::string data_type{};
  std::int64_t ordinal = 0;
  bool is_nullable = true;

  OSTREL_CATALOG_RECORD(UdtAttribute);
};

// One value of an enumeration type.
struct EnumValue {
  std::string name{};
  std::string value{};
  std::int64_t ordinal = 0;

  OSTREL_CATALOG_RECORD(EnumValue);
};

struct UserDefinedTypeAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  // Seen only in records built in code, because reading demands an explicit udt_type.
  UdtType udt_type = UdtType::DISTINCT;
  std::string base_type{};
  std::vector<UdtAttribute> attributes{};
  std::vector<EnumValue> enum_values{};
  std::string definition{};
  bool is_final = true;
  bool is_instantiable = true;
  std::string super_type_name{};

  UserDefinedTypeAsset() { type = AssetType::USER_DEFINED_TYPE; }

  OSTREL_CATALOG_ASSET(UserDefinedTypeAsset, USER_DEFINED_TYPE);
};

}  // namespace ostrel::catalog
