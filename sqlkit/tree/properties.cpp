/*
 * Maps property names to node classes and back by scanning one constant table in either direction,
 * so a single entry serves both lookups.
 */
#include "sqlkit/tree/properties.hpp"

#include <array>
#include <utility>

namespace sqlkit {
namespace {

struct NamedProperty {
  std::string_view name;
  const NodeClass* cls;
};

// Each name and each class stands here once, which keeps the two lookups inverse to each other; a
// repeated one would be hidden, as the first match wins. The array size must grow with the list.
constexpr std::array<NamedProperty, 23> kNamedProperties{{
    {"ALGORITHM", exp::AlgorithmProperty},
    {"AUTO_INCREMENT", exp::AutoIncrementProperty},
    {"CHARACTER SET", exp::CharacterSetProperty},
    {"CLUSTERED_BY", exp::ClusteredByProperty},
    {"COLLATE", exp::CollateProperty},
    {"COMMENT", exp::SchemaCommentProperty},
    {"CREDENTIALS", exp::CredentialsProperty},
    {"DEFINER", exp::DefinerProperty},
    {"DISTKEY", exp::DistKeyProperty},
    {"DISTRIBUTED_BY", exp::DistributedByProperty},
    {"DISTSTYLE", exp::DistStyleProperty},
    {"ENGINE", exp::EngineProperty},
    {"EXECUTE AS", exp::ExecuteAsProperty},
    {"FORMAT", exp::FileFormatProperty},
    {"LANGUAGE", exp::LanguageProperty},
    {"LOCATION", exp::LocationProperty},
    {"LOCK", exp::LockProperty},
    {"PARTITIONED_BY", exp::PartitionedByProperty},
    {"RETURNS", exp::ReturnsProperty},
    {"ROW_FORMAT", exp::RowFormatProperty},
    {"SORTKEY", exp::SortKeyProperty},
    {"ENCODE", exp::EncodeProperty},
    {"INCLUDE", exp::IncludeProperty},
}};

}  // namespace

const NodeClass* property_class_by_name(std::string_view name) {
  for (const NamedProperty& p : kNamedProperties) {
    // The comparison is exact, in case as well as in spaces and underscores: CHARACTER SET
    // matches, while character set and CHARACTER_SET give null.
    if (p.name == name) return p.cls;
  }
  return nullptr;
}

std::string_view property_name(const NodeClass* cls) {
  for (const NamedProperty& p : kNamedProperties) {
    if (p.cls == cls) return p.name;
  }
  return {};
}

}  // namespace sqlkit
