/*
 * Picks the concrete record class in two ways. Reading goes from an AssetType through a table of
 * factories, each of which parses a JSON field map; cloning goes from the class that a live record
 * reports about itself. The two lists are separate, so a new record class has to be added to both
 * the table and clone_asset().
 */
#include "ostrel/storage/asset_store/asset_type_models.hpp"

#include <array>
#include <utility>

namespace ostrel::storage {
namespace {

using catalog::AssetType;

// One instantiation per class gives every factory the same signature, which lets the table hold
// plain function pointers.
template <class Record>
std::unique_ptr<catalog::DataAsset> build(const Json& fields) {
  return std::make_unique<Record>(Record::from_json(fields));
}

// Views and materialised views have record classes of their own, so their fields survive.
constexpr std::array<std::pair<AssetType, AssetFactory>, 17> ASSET_TYPE_MODEL_MAP{{
    {AssetType::DATABASE, &build<catalog::Database>},
    {AssetType::SCHEMA, &build<catalog::Schema>},
    {AssetType::TABLE, &build<catalog::TableAsset>},
    {AssetType::COLUMN, &build<catalog::ColumnAsset>},
    {AssetType::VIEW, &build<catalog::ViewAsset>},
    {AssetType::MATERIALIZED_VIEW, &build<catalog::MaterializedViewAsset>},
    {AssetType::PROCEDURE, &build<catalog::StoredProcedureAsset>},
    {AssetType::FUNCTION, &build<catalog::FunctionAsset>},
    {AssetType::PACKAGE, &build<catalog::PackageAsset>},
    {AssetType::PACKAGE_BODY, &build<catalog::PackageBodyAsset>},
    {AssetType::TRIGGER, &build<catalog::TriggerAsset>},
    {AssetType::SYNONYM, &build<catalog::SynonymAsset>},
    {AssetType::SEQUENCE, &build<catalog::SequenceAsset>},
    {AssetType::INDEX, &build<catalog::IndexAsset>},
    {AssetType::CONSTRAINT, &build<catalog::ConstraintAsset>},
    {AssetType::PARTITION, &build<catalog::PartitionAsset>},
    {AssetType::USER_DEFINED_TYPE, &build<catalog::UserDefinedTypeAsset>},
}};

// Copying through the concrete type keeps the derived fields. The reference cast throws
// std::bad_cast if the object is not a Record.
template <class Record>
std::unique_ptr<catalog::DataAsset> copy_as(const catalog::DataAsset& asset) {
  return std::make_unique<Record>(dynamic_cast<const Record&>(asset));
}

// The fold compares asset_class() with each CLASS from left to right and copies on a match.
template <class... Records>
std::unique_ptr<catalog::DataAsset> copy_of_class(const catalog::DataAsset& asset) {
  std::unique_ptr<catalog::DataAsset> out;
  ((asset.asset_class() == Records::CLASS ? (void)(out = copy_as<Records>(asset)) : void()), ...);
  // With no match only the DataAsset part is copied, so a derived class left out of the list would
  // lose its own fields.
  return out ? std::move(out) : std::make_unique<catalog::DataAsset>(asset);
}

}  // namespace

std::unique_ptr<catalog::DataAsset> clone_asset(const catalog::DataAsset& asset) {
  using namespace catalog;
  return copy_of_class<Database, Schema, TableAsset, ColumnAsset, ViewAsset, MaterializedViewAsset,
                       RoutineAsset, StoredProcedureAsset, FunctionAsset, PackageAsset,
                       PackageBodyAsset, TriggerAsset, SynonymAsset, SequenceAsset, IndexAsset,
                       ConstraintAsset, PartitionAsset, UserDefinedTypeAsset>(asset);
}

AssetFactory asset_type_model(AssetType asset_type) {
  for (const auto& [type, factory] : ASSET_TYPE_MODEL_MAP) {
    if (type == asset_type) return factory;
  }
  // DASHBOARD and REPORT end here, so callers must test the pointer before calling it.
  return nullptr;
}

}  // namespace ostrel::storage
