#pragma once
// Table metadata from a live database through the caller's connection; the dialect picks the
// catalog family. Answers are kept for the provider's life, absent ones included; a statement
// that fails answers absent but is not kept, so a later lookup asks again.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ostrel/catalog/providers/catalog_connection.hpp"
#include "ostrel/catalog/providers/catalog_queries.hpp"
#include "ostrel/lineage/metadata/base.hpp"

namespace ostrel::catalog::providers {

// The engine's metadata port, which the catalog's providers implement.
using lineage::metadata::ColumnList;
using lineage::metadata::MetadataProvider;

// Not safe for concurrent lookups: wrap it in CachedMetadataProvider for that, or give each
// thread its own.
class DatabaseMetadataProvider : public MetadataProvider {
 public:
  // The connection is shared and never closed here. The dialect is lower-cased; an unknown one
  // reads the information schema.
  DatabaseMetadataProvider(std::shared_ptr<CatalogConnection> connection, std::string_view dialect);

  // Never an empty list: a table whose catalog shows no columns is absent. The data source is
  // not part of the address here. A name that holds a NUL is absent without a statement.
  ColumnList get_columns(std::string_view table, std::string_view schema = "",
                         std::string_view database = "",
                         std::string_view datasource = "") const override;
  std::optional<lineage::ObjectType> get_object_type(
      std::string_view table, std::string_view schema = "", std::string_view database = "",
      std::string_view datasource = "") const override;
  // Always absent: no catalog statement reads view texts.
  std::optional<std::string> get_view_definition(std::string_view table,
                                                 std::string_view schema = "",
                                                 std::string_view database = "",
                                                 std::string_view datasource = "") const override;

  // The driver's message for the most recent catalog statement that failed, if any.
  const std::optional<std::string>& last_error() const { return last_error_; }
  const std::string& dialect() const { return dialect_; }

 private:
  using Key = std::array<std::string, 3>;  // table, schema, database as given
  // Rows of one statement, or none when it failed; the cursor is closed on every path.
  std::optional<std::vector<CatalogRow>> _execute(const CatalogStatement& statement) const;
  // The outer optional is empty when the statement failed: such an answer is not kept.
  std::optional<ColumnList> _fetch_columns(std::string_view table, std::string_view schema,
                                           std::string_view database) const;
  std::optional<std::optional<lineage::ObjectType>> _fetch_object_type(
      std::string_view table, std::string_view schema, std::string_view database) const;

  std::shared_ptr<CatalogConnection> conn_;
  std::string dialect_;
  CatalogFamily family_;
  mutable std::map<Key, ColumnList> col_cache_;
  mutable std::map<Key, std::optional<lineage::ObjectType>> type_cache_;
  mutable std::optional<std::string> last_error_;
};

}  // namespace ostrel::catalog::providers
