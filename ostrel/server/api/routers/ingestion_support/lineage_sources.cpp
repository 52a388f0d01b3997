/*
 * Gives the lineage code callables instead of data. Each call reads the stores at that moment, so
 * sources and assets added after the callable was made are still seen.
 */
#include "ostrel/server/api/routers/ingestion_support/lineage_sources.hpp"

#include "ostrel/server/source_access/asset_prefix.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"

namespace ostrel::server::api::routers::ingestion_support {

lineage::DataSourceList registered_datasources() {
  return [] {
    std::vector<lineage::DataSourceRecord> out;
    for (const catalog::DataSource& source :
         storage::get_datasource_store().list_datasources({.limit = -1})) {
      // Carries both names because the database as given and the prefix derived from the source
      // can differ.
      out.push_back({.id = source.id,
                     .database = source.database,
                     .asset_prefix = source_access::asset_prefix(source)});
    }
    return out;
  };
}

lineage::CatalogAssetType catalogued_asset_type() {
  return [](const std::string& fqn) -> std::optional<catalog::AssetType> {
    const storage::AssetPtr asset = storage::get_asset_store().get_asset(fqn);
    // An fqn that is not in the catalogue gives no value, which keeps it apart from every real
    // type.
    if (!asset) return std::nullopt;
    return asset->type;
  };
}

}  // namespace ostrel::server::api::routers::ingestion_support
