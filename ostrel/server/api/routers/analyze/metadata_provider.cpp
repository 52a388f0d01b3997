/*
 * Turns the table schemas sent inline with an analyze request into a metadata provider for the
 * lineage engine. Each entry's key is split into name parts, merged with the entry's own fields
 * into a table record, and the records are put into a registry that the provider wraps. A request
 * without schemas gets no provider.
 */
#include <string>
#include <vector>

#include "ostrel/lineage/metadata/registry_provider.hpp"
#include "ostrel/server/api/routers/analyze/analyze.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::server::api::routers::analyze {
namespace {

using ostrel::lineage::ObjectType;

// Case does not matter, but the underscore does: materialized_view is recognised, while the same
// words with a blank, like any unknown or empty text, count as a plain table.
ObjectType object_type_of(std::string_view text) {
  const std::string upper = text::upper(text);
  if (upper == "VIEW") return ObjectType::VIEW;
  if (upper == "MATERIALIZED_VIEW") return ObjectType::MATERIALIZED_VIEW;
  if (upper == "EXTERNAL_TABLE") return ObjectType::EXTERNAL_TABLE;
  if (upper == "TEMP_TABLE") return ObjectType::TEMP_TABLE;
  return ObjectType::TABLE;
}

// An empty database or schema means that the key did not name one.
struct KeyParts {
  std::string database;
  std::string schema;
  std::string table;
};

// Three parts are database, schema and table, two schema and table; any other key is read as a
// bare name, its first part the table.
KeyParts split_key(const std::string& key) {
  std::vector<std::string> parts = text::split(key, ".");
  if (parts.size() == 3) return {parts[0], parts[1], parts[2]};
  if (parts.size() == 2) return {"", parts[0], parts[1]};
  return {"", "", parts[0]};
}

ostrel::lineage::TableMeta table_of(const std::string& key,
                                    const schemas::TableSchemaInput& input) {
  // Explicit fields win over the key, but the table name comes from the key alone. With key
  // sales.public.orders and schema_name raw, the result is database sales, schema raw, table
  // orders.
  const KeyParts parts = split_key(key);
  ostrel::lineage::TableMeta table{
      .datasource = input.datasource,
      .database = input.database.empty() ? parts.database : input.database,
      .schema_name = input.schema_name.empty() ? parts.schema : input.schema_name,
      .table = parts.table,
      .object_type = object_type_of(input.object_type),
      .view_definition = input.view_definition};
  for (const schemas::ColumnMetaInput& column : input.columns) {
    table.columns.push_back({.name = column.name,
                             .data_type = column.data_type,
                             .is_nullable = column.is_nullable,
                             .is_primary_key = column.is_primary_key});
  }
  return table;
}

}  // namespace

std::shared_ptr<const ostrel::lineage::metadata::MetadataProvider> build_metadata_provider(
    const schemas::AnalyzeRequest& req) {
  // Callers must expect null, both for an absent map and for an empty one.
  if (!req.table_schemas || req.table_schemas->empty()) return nullptr;
  std::vector<ostrel::lineage::TableMeta> tables;
  // Entries are not merged: the keys public.src and src, the latter with schema_name public, yield
  // two records for the same name.
  for (const auto& [key, input] : *req.table_schemas) tables.push_back(table_of(key, input));
  auto registry = std::make_shared<const ostrel::lineage::MetadataRegistry>(std::move(tables));
  return std::make_shared<ostrel::lineage::metadata::RegistryMetadataProvider>(std::move(registry));
}

}  // namespace ostrel::server::api::routers::analyze
