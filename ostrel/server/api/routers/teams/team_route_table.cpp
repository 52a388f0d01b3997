// The team router's route table, in the order the routes are tried: "/my" comes before
// "/{team_id}", so "my" is never taken for a team id.
#include "ostrel/server/api/routers/ordered_routes.hpp"
#include "ostrel/server/api/routers/teams/handlers.hpp"

namespace ostrel::server::api::routers::teams {

void add_routes(httplib::Server& server) {
  add_ordered_routes(server, std::string(API_PREFIX) + std::string(PREFIX),
                     {
                         {"GET", "", list_teams},
                         {"GET", "/my", list_my_teams},
                         {"GET", "/{team_id}", get_team},
                         {"POST", "", create_team},
                         {"PUT", "/{team_id}", update_team},
                         {"DELETE", "/{team_id}", delete_team},
                         {"GET", "/{team_id}/members", list_members},
                         {"POST", "/{team_id}/members", add_member},
                         {"PUT", "/{team_id}/members/{user_id}", update_member_role},
                         {"DELETE", "/{team_id}/members/{user_id}", remove_member},
                         {"GET", "/{team_id}/assets", list_team_assets},
                         {"POST", "/{team_id}/assets", assign_team_assets},
                         {"DELETE", "/{team_id}/assets", unassign_team_assets},
                     });
}

}  // namespace ostrel::server::api::routers::teams
