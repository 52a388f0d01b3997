#pragma once
// Answers lookups from an in-memory registry; matching and case folding are the registry's.
#include <memory>

#include "ostrel/lineage/metadata/base.hpp"

namespace ostrel::lineage::metadata {

class RegistryMetadataProvider : public MetadataProvider {
 public:
  // Shared, not copied: tables the owner adds to the registry later are seen by later lookups.
  explicit RegistryMetadataProvider(std::shared_ptr<const lineage::MetadataRegistry> registry);

  ColumnList get_columns(std::string_view table, std::string_view schema = "",
                         std::string_view database = "",
                         std::string_view datasource = "") const override;
  std::optional<lineage::ObjectType> get_object_type(
      std::string_view table, std::string_view schema = "", std::string_view database = "",
      std::string_view datasource = "") const override;
  // Absent for an unknown table and for an empty stored definition.
  std::optional<std::string> get_view_definition(std::string_view table,
                                                 std::string_view schema = "",
                                                 std::string_view database = "",
                                                 std::string_view datasource = "") const override;

 private:
  std::shared_ptr<const lineage::MetadataRegistry> registry_;
};

}  // namespace ostrel::lineage::metadata
