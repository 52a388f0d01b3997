#pragma once
// What the lineage routes read of the registered data sources and of the catalogue.
#include "ostrel/server/api/routers/lineage/lineage.hpp"

namespace ostrel::server::api::routers::ingestion_support {

// Every registered data source with the name its assets carry, most recently created first.
lineage::DataSourceList registered_datasources();
// The kind of the catalogued asset of an fqn, from the process-wide asset store.
lineage::CatalogAssetType catalogued_asset_type();

}  // namespace ostrel::server::api::routers::ingestion_support
