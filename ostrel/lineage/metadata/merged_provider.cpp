/*
 * Passes each lookup with its arguments unchanged to the primary and, when that comes back as a
 * null list or an empty optional, to the secondary.
 */
#include "ostrel/lineage/metadata/merged_provider.hpp"

#include <utility>

namespace ostrel::lineage::metadata {

// Neither pointer may be null: the primary is dereferenced on every lookup, the secondary on each
// one that falls through.
MergedMetadataProvider::MergedMetadataProvider(std::shared_ptr<const MetadataProvider> primary,
                                               std::shared_ptr<const MetadataProvider> secondary)
    : primary_(std::move(primary)), secondary_(std::move(secondary)) {}

ColumnList MergedMetadataProvider::get_columns(std::string_view table, std::string_view schema,
                                               std::string_view database,
                                               std::string_view datasource) const {
  // Tests the pointer, not the list size, so a table known to have no columns stops here.
  if (ColumnList found = primary_->get_columns(table, schema, database, datasource)) return found;
  return secondary_->get_columns(table, schema, database, datasource);
}

std::optional<lineage::ObjectType> MergedMetadataProvider::get_object_type(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  // Presence decides, not the value: ObjectType::TABLE has the underlying value 0 and still counts
  // as found.
  if (auto found = primary_->get_object_type(table, schema, database, datasource)) return found;
  return secondary_->get_object_type(table, schema, database, datasource);
}

std::optional<std::string> MergedMetadataProvider::get_view_definition(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  if (auto found = primary_->get_view_definition(table, schema, database, datasource)) {
    return found;
  }
  return secondary_->get_view_definition(table, schema, database, datasource);
}

}  // namespace ostrel::lineage::metadata
