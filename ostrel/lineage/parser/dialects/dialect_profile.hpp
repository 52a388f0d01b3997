#pragma once
// One record per dialect name with everything the engine looks up by that name: the standard
// adapter of a dialect without logic of its own, the procedural style parsers, the object-name
// layers and the built-in identifiers.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"

namespace ostrel::lineage::parser {

// A dialect with no logic of its own: fixed names and parser key, the common pipeline unchanged.
// It fills in for the adapter unit of its name when that unit is not available.
struct StandardDialect {
  std::string canonical{};
  std::string base_dialect{};  // the parser dialect key
  std::vector<std::string> aliases{};

  friend bool operator==(const StandardDialect&, const StandardDialect&) = default;
};

// Which namespace layers a dialect's object names have, what it calls them and the data source,
// and how it folds identifier case.
struct NamespaceLayers {
  std::vector<std::string> levels;  // "database", "schema", "table", outermost first
  std::map<std::string, std::string> display_names{};
  std::string datasource_display = "server";
  std::string notes{};
  CaseFolding case_folding = CaseFolding::LOWER;
};

struct DialectProfile {
  std::string name;  // lower case; every reader matches it exactly
  NamespaceLayers layers;
  std::optional<StandardDialect> standard{};
  std::vector<std::string> styles{};  // the style parsers that may read its routines, in order
  // Bare words that read as columns but are built-in functions or pseudo-columns (upper case).
  std::set<std::string> builtin_identifiers{};
};

// The 28 dialect names in their fixed order; built once on first use.
const std::vector<DialectProfile>& DIALECT_PROFILES();

// The profile filed under exactly `name`, or null.
const DialectProfile* find_dialect_profile(std::string_view name);

}  // namespace ostrel::lineage::parser
