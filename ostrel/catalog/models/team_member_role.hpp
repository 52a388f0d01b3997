#pragma once
// A user's role within one team; distinct from the account roles.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class TeamMemberRole {
  OWNER,
  ADMIN,
  MEMBER,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::TeamMemberRole> {
  static constexpr std::string_view name = "TeamMemberRole";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> members{{
      {"OWNER", "owner"},
      {"ADMIN", "admin"},
      {"MEMBER", "member"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline TeamMemberRole team_member_role_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<TeamMemberRole>(text);
}

}  // namespace ostrel::catalog
