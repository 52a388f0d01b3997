/*
 * Ties three enumerators to their texts through an EnumTraits specialization, the table that the
 * generic enum helper behind parameter_mode_from_string works from.
 */
#pragma once
// How a routine parameter passes its value.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class ParameterMode {
  IN,
  OUT,
  INOUT,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

// Stands ahead of parameter_mode_from_string because a specialization must be declared before its
// first use.
template <>
struct EnumTraits<catalog::ParameterMode> {
  static constexpr std::string_view name = "ParameterMode";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> members{{
      {"IN", "IN"},
      {"OUT", "OUT"},
      {"INOUT", "INOUT"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline ParameterMode parameter_mode_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<ParameterMode>(text);
}

}  // namespace ostrel::catalog
