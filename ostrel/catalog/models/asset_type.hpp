/*
 * Defines the kinds of asset and ties each one to its enumerator name and a lower-case text value.
 * The table is a specialization of the lineage EnumTraits template, hence the switch to
 * ostrel::lineage and back. Conversion from text goes through the lineage helper, instantiated for
 * this enum.
 */
#pragma once
// The kinds of catalogued asset.
#include <string_view>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class AssetType {
  DATABASE,
  SCHEMA,
  TABLE,
  VIEW,
  MATERIALIZED_VIEW,
  COLUMN,
  DASHBOARD,
  REPORT,
  PROCEDURE,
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

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::AssetType> {
  static constexpr std::string_view name = "AssetType";
  // Rows follow the enumerator order. A new enumerator needs a row and a higher count; raising the
  // count alone leaves a pair of empty strings at the end.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> members{{
      {"DATABASE", "database"},
      {"SCHEMA", "schema"},
      {"TABLE", "table"},
      {"VIEW", "view"},
      {"MATERIALIZED_VIEW", "materialized_view"},
      {"COLUMN", "column"},
      {"DASHBOARD", "dashboard"},
      {"REPORT", "report"},
      {"PROCEDURE", "procedure"},
      {"FUNCTION", "function"},
      {"PACKAGE", "package"},
      {"PACKAGE_BODY", "package_body"},
      {"TRIGGER", "trigger"},
      {"SYNONYM", "synonym"},
      {"SEQUENCE", "sequence"},
      {"INDEX", "index"},
      {"CONSTRAINT", "constraint"},
      {"PARTITION", "partition"},
      {"USER_DEFINED_TYPE", "user_defined_type"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline AssetType asset_type_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<AssetType>(text);
}

}  // namespace ostrel::catalog
