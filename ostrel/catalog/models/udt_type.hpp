#pragma once
// The kinds of user-defined type.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class UdtType {
  DISTINCT,
  COMPOSITE,
  ENUM,
  SET,
  OBJECT,
  ARRAY,
  RANGE,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::UdtType> {
  static constexpr std::string_view name = "UdtType";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> members{{
      {"DISTINCT", "DISTINCT"},
      {"COMPOSITE", "COMPOSITE"},
      {"ENUM", "ENUM"},
      {"SET", "SET"},
      {"OBJECT", "OBJECT"},
      {"ARRAY", "ARRAY"},
      {"RANGE", "RANGE"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline UdtType udt_type_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<UdtType>(text);
}

}  // namespace ostrel::catalog
