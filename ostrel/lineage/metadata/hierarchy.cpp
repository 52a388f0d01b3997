/*
 * Turns the parser's dialect profiles into one shared table of namespace layers and looks dialects
 * up in it by name.
 */
#include "ostrel/lineage/metadata/hierarchy.hpp"

#include <algorithm>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::metadata {
namespace {

DialectHierarchyTable build_table() {
  DialectHierarchyTable table;
  for (const parser::DialectProfile& profile : parser::DIALECT_PROFILES()) {
    table.emplace_back(profile.name, DialectHierarchyDef(profile.layers));
  }
  return table;
}

bool has_level(const std::vector<std::string>& levels, std::string_view level) {
  return std::find(levels.begin(), levels.end(), level) != levels.end();
}

}  // namespace

// A layer without a dialect-native name comes back under its canonical one.
std::string DialectHierarchyDef::display_name(std::string_view canonical_layer) const {
  auto found = fields_.display_names.find(std::string(canonical_layer));
  return found == fields_.display_names.end() ? std::string(canonical_layer) : found->second;
}

bool DialectHierarchyDef::has_database() const { return has_level(fields_.levels, "database"); }

bool DialectHierarchyDef::has_schema() const { return has_level(fields_.levels, "schema"); }

const DialectHierarchyTable& DIALECT_HIERARCHY() {
  // Initialised once, even when several threads make the first call together; pointers into it
  // stay valid until program exit.
  static const DialectHierarchyTable table = build_table();
  return table;
}

const DialectHierarchyDef* get_hierarchy(std::string_view dialect) {
  // Just the argument is lowered, so a profile name must already be lower case to be found.
  const std::string key = text::lower(dialect);
  for (const auto& [name, def] : DIALECT_HIERARCHY()) {
    if (name == key) return &def;
  }
  return nullptr;
}

}  // namespace ostrel::lineage::metadata
