#pragma once
// Collaboration teams and their memberships.
#include <string>

#include "ostrel/catalog/models/record_macros.hpp"
#include "ostrel/catalog/models/team_member_role.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::catalog {

struct Team {
  std::string id{};
  std::string name{};
  std::string description{};
  std::string icon = "\U0001F465";
  std::string color = "#3b82f6";
  std::string owner_id{};
  timeutil::TimePoint created_at = timeutil::utc_now();
  timeutil::TimePoint updated_at = timeutil::utc_now();

  OSTREL_CATALOG_RECORD(Team);
};

struct TeamMember {
  std::string team_id{};
  std::string user_id{};
  TeamMemberRole role = TeamMemberRole::MEMBER;
  timeutil::TimePoint joined_at = timeutil::utc_now();

  OSTREL_CATALOG_RECORD(TeamMember);
};

}  // namespace ostrel::catalog
