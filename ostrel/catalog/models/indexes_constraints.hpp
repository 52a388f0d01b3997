/*
 * Declares the index and constraint assets and the small records nested in them. Both assets
 * extend DataAsset and correct its type in their constructors, because the base starts as TABLE.
 * The member initializers here are the values a freshly built record holds, and the field tables
 * in the source file name these same members.
 */
#pragma once
// Indexes and constraints.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/catalog/models/constraint_type.hpp"
#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/models/index_type.hpp"
#include "ostrel/catalog/models/record_macros.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::catalog {

// A column, or an expression, of an index.
struct IndexColumn {
  std::string name{};
  // Position is stored explicitly, beside the order of the vector that holds the column; nothing
  // here keeps the two in step.
  std::int64_t ordinal = 0;
  bool is_descending = false;
  std::string expression{};

  OSTREL_CATALOG_RECORD(IndexColumn);
};

struct IndexAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::string table_name{};
  std::string table_fqn{};
  IndexType index_type = IndexType::BTREE;
  std::vector<IndexColumn> columns{};
  bool is_unique = false;
  bool is_primary = false;
  bool is_clustered = false;
  bool is_valid = true;
  bool is_visible = true;
  std::string status{};
  std::string index_definition{};
  std::string tablespace{};
  // Starts as an empty JSON object rather than null.
  Json statistics = Json::object();

  IndexAsset() { type = AssetType::INDEX; }

  OSTREL_CATALOG_ASSET(IndexAsset, INDEX);
};

// What a foreign key points at.
struct ForeignKeyReference {
  std::string ref_database{};
  std::string ref_schema{};
  std::string ref_table{};
  std::vector<std::string> ref_columns{};
  std::string ref_table_fqn{};
  std::string on_update = "NO ACTION";
  std::string on_delete = "NO ACTION";
  // Separate from is_deferrable and is_deferred of the enclosing ConstraintAsset; setting one pair
  // does not change the other.
  bool deferrable = false;
  bool deferred = false;
  bool is_self_referential = false;
  std::string relationship_cardinality = "ONE_TO_MANY";

  OSTREL_CATALOG_RECORD(ForeignKeyReference);
};

struct ConstraintAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::string table_name{};
  std::string table_fqn{};
  // Only a starting value for records built in code; the field table marks the kind as required.
  ConstraintType constraint_type = ConstraintType::PRIMARY_KEY;
  std::vector<std::string> columns{};
  std::string check_condition{};
  std::string default_value{};
  // Empty optional means no reference at all, as distinct from a reference whose names are blank.
  std::optional<ForeignKeyReference> foreign_key_ref{};
  bool is_deferrable = false;
  bool is_deferred = false;
  bool is_enabled = true;
  bool is_valid = true;
  std::string status{};

  ConstraintAsset() { type = AssetType::CONSTRAINT; }

  OSTREL_CATALOG_ASSET(ConstraintAsset, CONSTRAINT);
};

}  // namespace ostrel::catalog
