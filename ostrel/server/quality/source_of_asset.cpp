/*
 * Splits an asset's name into its places, then looks for the data source that answers to its
 * database. The database from place_of is what source_of_database compares, so a harvested prefix
 * has to come through whole.
 */
#include "ostrel/server/quality/source_of_asset.hpp"

#include <vector>

#include "ostrel/server/source_access/asset_prefix.hpp"

namespace ostrel::server::quality {

AssetPlace place_of(std::string_view fqn) {
  AssetPlace place;
  std::vector<std::string> parts;
  // Text before "::" is kept in one piece even with dots in it: "shop.db::main.t" gives "shop.db",
  // "main" and "t".
  const std::size_t harvested = fqn.find("::");
  if (harvested != std::string_view::npos) {
    parts.emplace_back(fqn.substr(0, harvested));
    fqn.remove_prefix(harvested + 2);
  }
  for (std::size_t start = 0;;) {
    const std::size_t dot = fqn.find('.', start);
    // At the last part `dot` is npos and the count is huge; substr cuts it to what is left.
    parts.emplace_back(fqn.substr(start, dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // The loop adds at least one part, even for an empty name. Parts after the third are ignored.
  place.database = parts[0];
  if (parts.size() >= 2) place.schema = parts[1];
  if (parts.size() >= 3) place.table = parts[2];
  return place;
}

SourceChoice source_of_database(const storage::DataSourceStore& store,
                                const std::string& database) {
  SourceChoice choice;
  // A harvested asset names its source by its asset prefix; older ones by the database as given.
  for (catalog::DataSource& source : store.list_datasources({.limit = -1})) {
    if (source.database != database && source_access::asset_prefix(source) != database) continue;
    // The second match ends the search with a fresh result, dropping the source already found.
    if (choice.source) {
      return {.refusal = "More than one data source holds database '" + database +
                         "': the check cannot tell which one the asset is of"};
    }
    choice.source = std::move(source);
  }
  if (!choice.source) choice.refusal = "No datasource found for database '" + database + "'";
  return choice;
}

}  // namespace ostrel::server::quality
