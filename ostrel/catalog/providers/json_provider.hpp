#pragma once
// Table metadata read once from a JSON file, in the full shape ({"tables": [...]}) or the
// simplified one ({"db.schema.table": ["col", ...]}), and served through a registry.
#include <filesystem>

#include "ostrel/lineage/metadata/registry_provider.hpp"

namespace ostrel::catalog::providers {

using lineage::metadata::ColumnList;
using lineage::metadata::MetadataProvider;
using lineage::metadata::RegistryMetadataProvider;

class JsonFileMetadataProvider : public MetadataProvider {
 public:
  // Reads the whole file now; throws on a file that cannot be read, that is not UTF-8 or not
  // JSON (a byte-order mark included), and on a shape or type error, naming the key.
  explicit JsonFileMetadataProvider(const std::filesystem::path& path);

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
  RegistryMetadataProvider inner_;
};

// The registry of a parsed metadata document; chooses the shape by a "tables" array.
lineage::MetadataRegistry parse_registry(const Json& data);

}  // namespace ostrel::catalog::providers
