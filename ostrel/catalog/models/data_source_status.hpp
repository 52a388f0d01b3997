/*
 * Defines the connection states of a data source with their lower-case text values, and converts
 * text back through the shared lineage helper.
 */
#pragma once
// Whether a data source answered its last connection.
#include <string_view>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class DataSourceStatus {
  ONLINE,
  OFFLINE,
  // The state a DataSource starts with until another is set.
  UNKNOWN,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::DataSourceStatus> {
  static constexpr std::string_view name = "DataSourceStatus";
  // Rows follow the enumerator order, and the count must grow with the enum.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> members{{
      {"ONLINE", "online"},
      {"OFFLINE", "offline"},
      {"UNKNOWN", "unknown"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline DataSourceStatus data_source_status_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<DataSourceStatus>(text);
}

}  // namespace ostrel::catalog
