/*
 * Turns the registry's pointer answers into owned values: a null pointer becomes a null list or an
 * empty optional, and anything found is copied out.
 */
#include "ostrel/lineage/metadata/registry_provider.hpp"

#include <utility>

namespace ostrel::lineage::metadata {

RegistryMetadataProvider::RegistryMetadataProvider(
    std::shared_ptr<const lineage::MetadataRegistry> registry)
    : registry_(std::move(registry)) {}

ColumnList RegistryMetadataProvider::get_columns(std::string_view table, std::string_view schema,
                                                 std::string_view database,
                                                 std::string_view datasource) const {
  const auto* columns = registry_->get_columns(table, schema, database, datasource);
  if (columns == nullptr) return nullptr;
  // The copy keeps the answer valid when the registry changes later, at the cost of a whole vector
  // per call. A table without columns yields a non-null pointer to an empty list, distinct from an
  // unknown table.
  return std::make_shared<const std::vector<lineage::ColumnMeta>>(*columns);
}

std::optional<lineage::ObjectType> RegistryMetadataProvider::get_object_type(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  const lineage::TableMeta* found = registry_->find_table(table, schema, database, datasource);
  if (found == nullptr) return std::nullopt;
  return found->object_type;
}

std::optional<std::string> RegistryMetadataProvider::get_view_definition(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  const lineage::TableMeta* found = registry_->find_table(table, schema, database, datasource);
  // Empty text is reported as absent, which lets a MergedMetadataProvider go on to its secondary.
  if (found == nullptr || found->view_definition.empty()) return std::nullopt;
  return found->view_definition;
}

}  // namespace ostrel::lineage::metadata
