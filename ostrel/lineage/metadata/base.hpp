#pragma once
// The one read-only interface through which the lineage engine asks for a table's schema facts.
// A table is addressed innermost first: table, then schema, database and data source; an empty
// part is not given, and `table` may itself be a dotted name. Every answer may be absent, which
// means the table is unknown: an absent column list is never the same as an empty one.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/lineage/models/table_metadata.hpp"

namespace ostrel::lineage::metadata {

// A column list as handed out: immutable, so a cache can give every caller the same one. A null
// pointer is the absent answer.
using ColumnList = std::shared_ptr<const std::vector<lineage::ColumnMeta>>;

class MetadataProvider {
 public:
  virtual ~MetadataProvider() = default;

  // The table's columns in its own column order; empty for a known table without columns.
  virtual ColumnList get_columns(std::string_view table, std::string_view schema = "",
                                 std::string_view database = "",
                                 std::string_view datasource = "") const = 0;
  virtual std::optional<lineage::ObjectType> get_object_type(
      std::string_view table, std::string_view schema = "", std::string_view database = "",
      std::string_view datasource = "") const = 0;
  // A complete CREATE VIEW statement or the view's query alone; absent for a non-view.
  virtual std::optional<std::string> get_view_definition(
      std::string_view table, std::string_view schema = "", std::string_view database = "",
      std::string_view datasource = "") const = 0;
};

}  // namespace ostrel::lineage::metadata
