#pragma once
// When a trigger fires; "INSTEAD OF" is written with a blank.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class TriggerTiming {
  BEFORE,
  AFTER,
  INSTEAD_OF,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::TriggerTiming> {
  static constexpr std::string_view name = "TriggerTiming";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> members{{
      {"BEFORE", "BEFORE"},
      {"AFTER", "AFTER"},
      {"INSTEAD_OF", "INSTEAD OF"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline TriggerTiming trigger_timing_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<TriggerTiming>(text);
}

}  // namespace ostrel::catalog
