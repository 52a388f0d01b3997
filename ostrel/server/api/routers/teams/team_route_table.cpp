// The team router's route table, in the order the routes are tried: "/my" comes before
// "/{team_id}", so "my" is never taken for a team id.
#include "ostrel/server/api/routers/teams/handlers.hpp"

#include <string>

namespace ostrel::server::api::routers::teams {

routing::Router router() {
  routing::Router out(std::string(PREFIX), "teams");
  out.add("GET", "", list_teams);
  out.add("GET", "/my", list_my_teams);
  out.add("GET", "/{team_id}", get_team);
  out.add("POST", "", create_team);
  out.add("PUT", "/{team_id}", update_team);
  out.add("DELETE", "/{team_id}", delete_team);
  out.add("GET", "/{team_id}/members", list_members);
  out.add("POST", "/{team_id}/members", add_member);
  out.add("PUT", "/{team_id}/members/{user_id}", update_member_role);
  out.add("DELETE", "/{team_id}/members/{user_id}", remove_member);
  out.add("GET", "/{team_id}/assets", list_team_assets);
  out.add("POST", "/{team_id}/assets", assign_team_assets);
  out.add("DELETE", "/{team_id}/assets", unassign_team_assets);
  return out;
}

}  // namespace ostrel::server::api::routers::teams
