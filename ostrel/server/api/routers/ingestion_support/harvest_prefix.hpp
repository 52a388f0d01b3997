#pragma once
// The name before "::" that a harvest of one data source writes its assets under.
#include <string>

#include "ostrel/catalog/models/core_assets.hpp"

namespace ostrel::server::api::routers::ingestion_support {

// The source's asset prefix, unless the catalog already holds its assets under its database as
// given: stored names stay as they are. Throws when another source's assets go under the same
// name, as the harvest of one would clear the other's.
std::string harvest_prefix(const catalog::DataSource& source);

}  // namespace ostrel::server::api::routers::ingestion_support
