#pragma once
// Team management API endpoints: teams, their members and the assets assigned to them, under
// "/api/v1/teams". Rights inside a team follow the caller's role in its membership rows.
#include <httplib.h>

#include <string_view>

#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::teams {

inline constexpr std::string_view PREFIX = "/v1/teams";

// The team record with "members": every member with the details of their account ("Unknown"
// when the account is gone).
Json enrich_team(const Json& team);

// The 13 routes, in the order they are tried ("/my" before "/{team_id}").
routing::Router router();

}  // namespace ostrel::server::api::routers::teams
