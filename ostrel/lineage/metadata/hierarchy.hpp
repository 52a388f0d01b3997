#pragma once
// Per dialect: which namespace layers its object names have, what it calls them and the data
// source, and how it folds identifier case.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/lineage/parser/dialects/dialect_profile.hpp"

namespace ostrel::lineage::metadata {

// Immutable description of a dialect's object-namespace hierarchy.
class DialectHierarchyDef {
 public:
  using Fields = parser::NamespaceLayers;

  explicit DialectHierarchyDef(Fields fields) : fields_(std::move(fields)) {}

  const std::vector<std::string>& levels() const { return fields_.levels; }
  const std::map<std::string, std::string>& display_names() const { return fields_.display_names; }
  const std::string& datasource_display() const { return fields_.datasource_display; }
  const std::string& notes() const { return fields_.notes; }
  lineage::CaseFolding case_folding() const { return fields_.case_folding; }

  // Return the dialect-native name for a canonical layer.
  std::string display_name(std::string_view canonical_layer) const;
  bool has_database() const;
  bool has_schema() const;

 private:
  Fields fields_;
};

using DialectHierarchyTable = std::vector<std::pair<std::string, DialectHierarchyDef>>;

// The 28 dialects in their fixed order, keys lower case; built once on first use.
const DialectHierarchyTable& DIALECT_HIERARCHY();

// The entry under the lower-cased name, or null: no aliases are resolved and nothing is trimmed.
const DialectHierarchyDef* get_hierarchy(std::string_view dialect);

}  // namespace ostrel::lineage::metadata
