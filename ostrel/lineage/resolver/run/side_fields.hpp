#pragma once
// Reading the text fields of side-data records.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::lineage::resolver {

// A typed record's text field; absent or empty gives `fallback`.
inline std::string field_text(const std::optional<std::string>& value,
                              std::string_view fallback = "") {
  return value && !value->empty() ? *value : std::string(fallback);
}

}  // namespace ostrel::lineage::resolver
