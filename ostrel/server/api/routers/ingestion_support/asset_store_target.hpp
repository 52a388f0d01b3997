#pragma once
// Binds the ingestion sink to the process-wide asset store.
namespace ostrel::server::api::routers::ingestion_support {

void bind_asset_store_target();

}  // namespace ostrel::server::api::routers::ingestion_support
