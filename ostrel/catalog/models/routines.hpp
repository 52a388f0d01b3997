#pragma once
// Views, materialised views, routines and packages.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/models/parameter_mode.hpp"
#include "ostrel/catalog/models/record_macros.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::catalog {

// A parameter of a procedure or function; not an asset.
struct Parameter {
  std::string name{};
  std::string data_type{};
  ParameterMode mode = ParameterMode::IN;
  std::optional<std::string> default_value{};
  std::int64_t ordinal = 0;

  OSTREL_CATALOG_RECORD(Parameter);
};

struct ViewAsset : TableAsset {
  std::string view_definition{};
  bool is_updatable = false;
  std::optional<std::string> check_option{};
  bool is_with_read_only = false;

  OSTREL_CATALOG_ASSET(ViewAsset, VIEW);
};

// Extends the table record, not the view record.
struct MaterializedViewAsset : TableAsset {
  std::string query{};
  std::string refresh_mode{};
  std::string refresh_method{};
  std::optional<timeutil::TimePoint> last_refresh_date{};
  bool is_build_immediate = true;
  std::optional<timeutil::TimePoint> refresh_next{};
  std::optional<timeutil::TimePoint> refresh_start{};

  OSTREL_CATALOG_ASSET(MaterializedViewAsset, MATERIALIZED_VIEW);
};

// The common part of procedures and functions; complete in itself.
struct RoutineAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::string routine_type{};
  std::string definition{};
  std::string source_code{};
  std::vector<Parameter> parameters{};
  std::optional<std::string> return_type{};
  bool is_deterministic = false;
  std::string sql_data_access{};
  std::string security_type{};
  std::string language = "SQL";
  bool is_valid = true;

  OSTREL_CATALOG_ASSET(RoutineAsset, ROUTINE);
};

struct StoredProcedureAsset : RoutineAsset {
  StoredProcedureAsset() {
    type = AssetType::PROCEDURE;
    routine_type = "PROCEDURE";
  }

  OSTREL_CATALOG_ASSET(StoredProcedureAsset, STORED_PROCEDURE);
};

struct FunctionAsset : RoutineAsset {
  bool is_aggregate = false;
  bool is_window = false;

  FunctionAsset() {
    type = AssetType::FUNCTION;
    routine_type = "FUNCTION";
  }

  OSTREL_CATALOG_ASSET(FunctionAsset, FUNCTION);
};

// An Oracle package: its header (the public declarations) and the routines it holds; the
// body is an asset of its own.
struct PackageAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::string header{};
  bool is_valid = true;
  std::vector<StoredProcedureAsset> procedures{};
  std::vector<FunctionAsset> functions{};

  PackageAsset() { type = AssetType::PACKAGE; }

  OSTREL_CATALOG_ASSET(PackageAsset, PACKAGE);
};

// Names its package by text only.
struct PackageBodyAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::string package_name{};
  std::string body{};
  bool is_valid = true;

  PackageBodyAsset() { type = AssetType::PACKAGE_BODY; }

  OSTREL_CATALOG_ASSET(PackageBodyAsset, PACKAGE_BODY);
};

}  // namespace ostrel::catalog
