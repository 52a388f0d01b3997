#pragma once
// Small readings the DDL handlers share: a node's name, the last part of a dotted name, a flag
// in a metadata map.
#include <string>
#include <string_view>

#include "ostrel/util/json.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver::ddl {

// The node's name, or its SQL when it has none.
inline std::string name_or_sql(const sqlkit::Expr& node) {
  std::string_view name = node.name();
  return name.empty() ? node.sql() : std::string(name);
}

// The part after the last ".", the whole text when it has none.
inline std::string last_part(const std::string& fqn) {
  std::size_t dot = fqn.rfind('.');
  return dot == std::string::npos ? fqn : fqn.substr(dot + 1);
}

// Whether the metadata holds `key` as true.
inline bool flag_set(const Json& metadata, const char* key) {
  auto found = metadata.find(key);
  return found != metadata.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace ostrel::lineage::resolver::ddl
