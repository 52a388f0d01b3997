#pragma once
// Reading side-data entries: a record, or a bare text that stands for a record holding only its
// name.
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::resolver {

// The entry's text under `key`; a bare text answers for "name". Absent, null or empty values
// give `fallback`.
inline std::string entry_text(const Json& entry, std::string_view key,
                              std::string_view fallback = "") {
  if (entry.is_string()) return key == "name" ? entry.get<std::string>() : std::string(fallback);
  if (!entry.is_object()) return std::string(fallback);
  auto found = entry.find(std::string(key));
  if (found == entry.end() || !found->is_string() || found->get<std::string>().empty()) {
    return std::string(fallback);
  }
  return found->get<std::string>();
}

// A typed record's text field; absent or empty gives `fallback`.
inline std::string field_text(const std::optional<std::string>& value,
                              std::string_view fallback = "") {
  return value && !value->empty() ? *value : std::string(fallback);
}

// The entry's list under `key`, or null.
inline const Json* entry_list(const Json& entry, std::string_view key) {
  if (!entry.is_object()) return nullptr;
  auto found = entry.find(std::string(key));
  return found != entry.end() && found->is_array() ? &*found : nullptr;
}

// A side-data list, or null when the key is absent or holds no list.
inline const Json* side_list(const std::optional<Json>& value) {
  return value && value->is_array() ? &*value : nullptr;
}

}  // namespace ostrel::lineage::resolver
