#pragma once
// The status of an account.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class UserStatus {
  ACTIVE,
  DISABLED,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::UserStatus> {
  static constexpr std::string_view name = "UserStatus";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> members{{
      {"ACTIVE", "active"},
      {"DISABLED", "disabled"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline UserStatus user_status_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<UserStatus>(text);
}

}  // namespace ostrel::catalog
