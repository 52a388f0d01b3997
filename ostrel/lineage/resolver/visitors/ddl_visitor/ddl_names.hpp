#pragma once
// Small readings the CREATE handlers share: the last part of a dotted name, a flag in a
// metadata map.
#include <string>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::resolver::ddl {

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
