#pragma once
// The events a trigger fires on: data changes first, then schema changes.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class TriggerEvent {
  INSERT,
  UPDATE,
  DELETE,
  TRUNCATE,
  CREATE,
  ALTER,
  DROP,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::TriggerEvent> {
  static constexpr std::string_view name = "TriggerEvent";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> members{{
      {"INSERT", "INSERT"},
      {"UPDATE", "UPDATE"},
      {"DELETE", "DELETE"},
      {"TRUNCATE", "TRUNCATE"},
      {"CREATE", "CREATE"},
      {"ALTER", "ALTER"},
      {"DROP", "DROP"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline TriggerEvent trigger_event_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<TriggerEvent>(text);
}

}  // namespace ostrel::catalog
