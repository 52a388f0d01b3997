#pragma once
// Stacks two providers: the secondary answers only where the primary's answer is absent, each
// lookup on its own. An empty answer of the primary is final.
#include <memory>

#include "ostrel/lineage/metadata/base.hpp"

namespace ostrel::lineage::metadata {

class MergedMetadataProvider : public MetadataProvider {
 public:
  MergedMetadataProvider(std::shared_ptr<const MetadataProvider> primary,
                         std::shared_ptr<const MetadataProvider> secondary);

  ColumnList get_columns(std::string_view table, std::string_view schema = "",
                         std::string_view database = "",
                         std::string_view datasource = "") const override;
  std::optional<lineage::ObjectType> get_object_type(
      std::string_view table, std::string_view schema = "", std::string_view database = "",
      std::string_view datasource = "") const override;
  std::optional<std::string> get_view_definition(std::string_view table,
                                                 std::string_view schema = "",
                                                 std::string_view database = "",
                                                 std::string_view datasource = "") const override;

 private:
  std::shared_ptr<const MetadataProvider> primary_;
  std::shared_ptr<const MetadataProvider> secondary_;
};

}  // namespace ostrel::lineage::metadata
