/*
 * Chooses the prefix for a harvest and refuses one that another source resolves to. Both sides of
 * the comparison go through the same helper, so names already stored count for the other sources
 * too.
 */
#include "ostrel/server/api/routers/ingestion_support/harvest_prefix.hpp"

#include <stdexcept>

#include "ostrel/server/source_access/asset_prefix.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"

namespace ostrel::server::api::routers::ingestion_support {
namespace {

std::string prefix_in_use(const catalog::DataSource& source) {
  std::string prefix = source_access::asset_prefix(source);
  // The "::" ends the name, so a database "sales" is not taken to own assets stored under
  // "sales_eu::".
  if (prefix != source.database &&
      storage::get_asset_store().holds_assets_under_prefix(source.database + "::")) {
    return source.database;
  }
  return prefix;
}

}  // namespace

std::string harvest_prefix(const catalog::DataSource& source) {
  std::string prefix = prefix_in_use(source);
  storage::DataSourceQuery everything;
  everything.limit = -1;
  for (const catalog::DataSource& other :
       storage::get_datasource_store().list_datasources(everything)) {
    // The source itself is in the listing and would always match, hence the test on the id.
    if (other.id != source.id && prefix_in_use(other) == prefix) {
      throw std::runtime_error("Prefix '" + prefix + "' is used by data source '" + other.name +
                               "'");
    }
  }
  return prefix;
}

}  // namespace ostrel::server::api::routers::ingestion_support
