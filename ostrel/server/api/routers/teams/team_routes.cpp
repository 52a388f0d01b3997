// Teams: list, the caller's own, read, create, update, delete.
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routers/teams/handlers.hpp"
#include "ostrel/server/api/schemas/teams.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/storage/team_store/team_store.hpp"

namespace ostrel::server::api::routers::teams {
namespace {

namespace auth_core = ostrel::server::auth::core;
using schemas::TeamOut;

// Costs one member query per team and one account lookup per member, so the size of the team list
// drives the work. The order of the input is kept.
std::vector<TeamOut> enriched_list(const std::vector<Json>& teams) {
  std::vector<TeamOut> out;
  for (const Json& team : teams) out.push_back(TeamOut::from_json(enrich_team(team)));
  return out;
}

// False for an empty role, so a caller without a membership row is refused even if their account
// is an administrator's.
bool owner_or_admin(const std::optional<std::string>& role) {
  return role == "owner" || role == "admin";
}

}  // namespace

// One mutex serves all teams in the process; the static local is created once, even when threads
// race for the first call. It is not recursive: helpers called under it, such as caller_role and
// another_owner_remains, must not take it themselves. Other processes are not held back by it.
std::mutex& team_write_lock() {
  static std::mutex lock;
  return lock;
}

// Asks the store anew on each call, so a handler that bases a write on the answer has to hold
// team_write_lock already.
std::optional<std::string> caller_role(const std::string& team_id,
                                       const server::auth::models::UserInDB& caller) {
  return storage::get_team_store().get_member_role(team_id, caller.id);
}

// Stops at the first match. With owners A and B it is true for either; with A alone it is false
// for A but true for any other id. Callers hold the lock, or two owners stepping down at once
// could each count on the other.
bool another_owner_remains(const std::string& team_id, const std::string& user_id) {
  for (const Json& member : storage::get_team_store().list_members(team_id)) {
    if (member["role"] == "owner" && member["userId"] != user_id) return true;
  }
  return false;
}

void list_teams(const httplib::Request& req, httplib::Response& res) {
  auth_core::get_current_active_user(req);
  QueryReader query(req);
  const std::optional<std::string> search = query.text("search");
  const int skip = query.page_skip();
  const int limit = query.page_limit(100);
  query.finish();
  const std::vector<Json> teams =
      storage::get_team_store().list_teams({.search = search, .skip = skip, .limit = limit});
  send_success(res, "Success", std::optional(enriched_list(teams)));
}

// Needs no search or paging: the caller's id alone selects the teams, and a user in none gets an
// empty list.
void list_my_teams(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = auth_core::get_current_active_user(req);
  send_success(
      res, "Success",
      std::optional(enriched_list(storage::get_team_store().get_teams_for_user(current_user.id))));
}

// Open to any active account, member or not.
void get_team(const httplib::Request& req, httplib::Response& res) {
  auth_core::get_current_active_user(req);
  const std::optional<Json> team = storage::get_team_store().get_team(req.matches[1].str());
  if (!team) return send_refusal(res, 404, "Team not found");
  send_success(res, "Success", std::optional(TeamOut::from_json(enrich_team(*team))));
}

// Any active user may create a team and becomes its owner, as the id comes from the session's user
// and not from the body. No role is checked, so the write lock is not needed.
void create_team(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = auth_core::get_current_active_user(req);
  const auto team_in = read_body<schemas::TeamCreate>(req);
  const std::optional<Json> team =
      storage::get_team_store().create_team({.name = team_in.name,
                                             .description = team_in.description,
                                             .owner_id = current_user.id,
                                             .icon = team_in.icon,
                                             .color = team_in.color});
  if (!team) return send_refusal(res, 404, "Team not found");
  send_success(res, "Team created successfully",
               std::optional(TeamOut::from_json(enrich_team(*team))));
}

void update_team(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = auth_core::get_current_active_user(req);
  const std::string team_id = req.matches[1].str();
  const auto team_in = read_body<schemas::TeamUpdate>(req);
  storage::TeamStore& store = storage::get_team_store();
  // Taken before the role is read, so the caller cannot lose that role to another handler between
  // the check and the update.
  const std::lock_guard lock(team_write_lock());
  if (!store.get_team(team_id)) return send_refusal(res, 404, "Team not found");
  // Renaming and the like is open to team admins, while deletion below asks for an owner.
  if (!owner_or_admin(caller_role(team_id, current_user))) {
    return send_refusal(res, 403, "Only the team owner or admin can update this team");
  }
  const std::optional<Json> team = store.update_team(team_id, {.name = team_in.name,
                                                               .description = team_in.description,
                                                               .icon = team_in.icon,
                                                               .color = team_in.color});
  // Deleted meanwhile by another process on the same file.
  if (!team) return send_refusal(res, 404, "Team not found");
  // The reply is built from the record that the update returned, with the members read afresh.
  send_success(res, "Team updated successfully",
               std::optional(TeamOut::from_json(enrich_team(*team))));
}

void delete_team(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = auth_core::get_current_active_user(req);
  const std::string team_id = req.matches[1].str();
  storage::TeamStore& store = storage::get_team_store();
  const std::lock_guard lock(team_write_lock());
  // Checked ahead of the role so that an unknown id gives 404; the role lookup would find nothing
  // and end in 403.
  if (!store.get_team(team_id)) return send_refusal(res, 404, "Team not found");
  if (caller_role(team_id, current_user) != "owner") {
    return send_refusal(res, 403, "Only the team owner can delete this team");
  }
  store.delete_team(team_id);
  send_success(res, "Team deleted successfully");
}

}  // namespace ostrel::server::api::routers::teams
