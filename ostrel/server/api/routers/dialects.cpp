/*
 * Builds the reply of the dialect listing route from the registry it is given. Registry keys are
 * grouped under the name their adapter reports, then dialect_sort_key puts the common groups in
 * front. The handler reads the default registry on each request and keeps no copy in between.
 */
#include "ostrel/server/api/routers/dialects.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ostrel/server/api/routers/route_support.hpp"

namespace ostrel::server::api::routers::dialects {

// The view in the result points at the caller's characters, so the pair must not outlive the
// string behind name.
std::pair<int, std::string_view> dialect_sort_key(std::string_view name) {
  const bool common =
      std::find(COMMON_DIALECTS.begin(), COMMON_DIALECTS.end(), name) != COMMON_DIALECTS.end();
  return {common ? 0 : 1, name};
}

schemas::DialectsResponse list_dialects(const ostrel::lineage::parser::DialectRegistry& registry) {
  // Grouped by the name an adapter reports; each list keeps the ascending order of the keys.
  std::map<std::string, std::vector<std::string>> aliases_by_name;
  for (const std::string& alias : registry.available()) {
    aliases_by_name[registry.get(alias)->name()].push_back(alias);
  }
  std::vector<schemas::DialectInfo> dialects;
  for (auto& [name, aliases] : aliases_by_name) {
    dialects.push_back({.name = name, .aliases = std::move(aliases)});
  }
  // Keys compare by flag first, then by name: (0, "tsql") sorts before (1, "dameng") although d
  // precedes t.
  std::stable_sort(dialects.begin(), dialects.end(), [](const auto& a, const auto& b) {
    return dialect_sort_key(a.name) < dialect_sort_key(b.name);
  });
  return {.dialects = std::move(dialects)};
}

routing::Router router() {
  routing::Router out("/dialects", "dialects");
  out.get("",
          [](const httplib::Request&, httplib::Response& res) {
            send_json(res,
                      list_dialects(*ostrel::lineage::parser::get_default_registry()).to_json());
          },
          {.name = "list_dialects"});
  return out;
}

}  // namespace ostrel::server::api::routers::dialects
