#pragma once
// The predefined roles of an account.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class Role {
  ADMIN,
  EDITOR,
  VIEWER,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::Role> {
  static constexpr std::string_view name = "Role";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> members{{
      {"ADMIN", "admin"},
      {"EDITOR", "editor"},
      {"VIEWER", "viewer"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline Role role_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<Role>(text);
}

}  // namespace ostrel::catalog
