// Team members and team assets. A team always keeps an owner: no role change, re-adding or
// removal takes the last one away.
#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routers/teams/handlers.hpp"
#include "ostrel/server/api/schemas/teams.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::api::routers::teams {
namespace {

namespace auth_core = ostrel::server::auth::core;
using schemas::TeamMemberOut;
using schemas::TeamOut;

// Shared by re-adding, role change and removal of another member; the tests compare it word for
// word. An owner who tries to leave gets a text of their own.
constexpr const char* LAST_OWNER = "Cannot remove the last owner. Assign another owner first.";

// An empty role, meaning no membership row, equals neither string, so outsiders are turned down
// without a separate test. This is the role in the team, not that of the account.
bool owner_or_admin(const std::optional<std::string>& role) {
  return role == "owner" || role == "admin";
}

// Takes the record by value because the account details are written into it before the conversion.
// An empty input stays empty, which update_member_role uses to tell that there was no such member.
std::optional<TeamMemberOut> member_out(std::optional<Json> member) {
  if (!member) return std::nullopt;
  add_account_details(*member);
  return TeamMemberOut::from_json(*member);
}

std::optional<TeamOut> team_out(const std::optional<Json>& team) {
  if (!team) return std::nullopt;
  return TeamOut::from_json(enrich_team(*team));
}

}  // namespace

// Any active account may read the list; no membership is asked for.
void list_members(const httplib::Request& req, httplib::Response& res) {
  auth_core::get_current_active_user(req);
  const std::string team_id = req.matches[1].str();
  storage::TeamStore& store = storage::get_team_store();
  if (!store.get_team(team_id)) return send_refusal(res, 404, "Team not found");
  std::vector<TeamMemberOut> members;
  for (Json& member : store.list_members(team_id)) {
    add_account_details(member);
    members.push_back(TeamMemberOut::from_json(member));
  }
  send_success(res, "Success", std::optional(std::move(members)));
}

// Adds a user or, if they are in the team already, changes their role. The body is read before the
// lock is taken, so parsing holds up no other writer. From the lock on, the checks and the write
// see the same memberships as far as this process goes.
void add_member(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = auth_core::get_current_active_user(req);
  const std::string team_id = req.matches[1].str();
  const auto member_in = read_body<schemas::TeamMemberAdd>(req);
  storage::TeamStore& store = storage::get_team_store();
  const std::lock_guard lock(team_write_lock());
  if (!store.get_team(team_id)) return send_refusal(res, 404, "Team not found");
  const std::optional<std::string> role = caller_role(team_id, current_user);
  if (!owner_or_admin(role)) {
    return send_refusal(res, 403, "Only the team owner or admin can add members");
  }
  if (!storage::get_user_store().get_user(member_in.userId)) {
    return send_refusal(res, 404, "User not found");
  }
  // Without this an admin could make someone, or themselves, an owner and so gain the rights kept
  // from admins.
  if (member_in.role == "owner" && role != "owner") {
    return send_refusal(res, 403, "Only the team owner can assign the owner role");
  }
  // Adding a current member changes their role: the rules of a role change hold.
  const std::optional<std::string> present = store.get_member_role(team_id, member_in.userId);
  if (present) {
    if (role != "owner")
      return send_refusal(res, 403, "Only the team owner can change member roles");
    // The caller is an owner by now, so this can only refuse when they re-add themselves with a
    // lower role: for any other target the caller is the owner who remains.
    if (*present == "owner" && member_in.role != "owner" &&
        !another_owner_remains(team_id, member_in.userId)) {
      return send_refusal(res, 400, LAST_OWNER);
    }
  }
  send_success(res, "Member added successfully",
               member_out(store.add_member(team_id, member_in.userId, member_in.role)));
}

// Only an owner gets past the role check, and the final store call doubles as the test that the
// target is a member.
void update_member_role(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = auth_core::get_current_active_user(req);
  const std::string team_id = req.matches[1].str();
  const std::string user_id = req.matches[2].str();
  const auto member_in = read_body<schemas::TeamMemberUpdate>(req);
  storage::TeamStore& store = storage::get_team_store();
  const std::lock_guard lock(team_write_lock());
  if (!store.get_team(team_id)) return send_refusal(res, 404, "Team not found");
  if (caller_role(team_id, current_user) != "owner") {
    return send_refusal(res, 403, "Only the team owner can change member roles");
  }
  // Only the caller's own step down needs the count. When an owner demotes someone else, the
  // caller is still an owner afterwards. With owners A and B, A may demote B or themselves; with A
  // alone, A demoting A is refused.
  if (user_id == current_user.id && member_in.role != "owner" &&
      !another_owner_remains(team_id, current_user.id)) {
    return send_refusal(res, 400, LAST_OWNER);
  }
  std::optional<TeamMemberOut> member =
      member_out(store.update_member_role(team_id, user_id, member_in.role));
  // Empty when the store found no membership to update.
  if (!member) return send_refusal(res, 404, "Member not found in team");
  send_success(res, "Member role updated successfully", std::move(member));
}

void remove_member(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = auth_core::get_current_active_user(req);
  const std::string team_id = req.matches[1].str();
  const std::string user_id = req.matches[2].str();
  storage::TeamStore& store = storage::get_team_store();
  const std::lock_guard lock(team_write_lock());
  if (!store.get_team(team_id)) return send_refusal(res, 404, "Team not found");
  const std::optional<std::string> role = caller_role(team_id, current_user);
  // Leaving needs no special role, so a plain member may go at will; only the last owner is held
  // back. A caller who is not in the team passes this branch and gets the 404 below.
  if (user_id == current_user.id) {
    if (role == "owner" && !another_owner_remains(team_id, current_user.id)) {
      return send_refusal(res, 400,
                          "The owner cannot leave without assigning another owner first. "
                          "Transfer ownership or delete the team.");
    }
  } else {
    if (!owner_or_admin(role)) {
      return send_refusal(res, 403, "Only the team owner or admin can remove members");
    }
    // An admin may remove an owner too, as long as another one stays. The count leaves out the
    // target, not the caller, since the caller may be an admin.
    if (store.get_member_role(team_id, user_id) == "owner" &&
        !another_owner_remains(team_id, user_id)) {
      return send_refusal(res, 400, LAST_OWNER);
    }
  }
  // The store's result reports a missing membership, so the checks above need not look for one.
  if (!store.remove_member(team_id, user_id)) {
    return send_refusal(res, 404, "Member not found in team");
  }
  send_success(res, "Member removed successfully");
}

void list_team_assets(const httplib::Request& req, httplib::Response& res) {
  const auto caller = auth_core::get_current_active_user(req);
  const std::string team_id = req.matches[1].str();
  storage::TeamStore& store = storage::get_team_store();
  if (!store.get_team(team_id)) return send_refusal(res, 404, "Team not found");
  std::vector<std::string> fqns = store.list_team_assets(team_id);
  // Names of assets hidden from the caller leave the list on the way out; names of no asset go
  // with them, or the caller would tell the two apart.
  const storage::AssetStore& assets = storage::get_asset_store();
  // Where nothing is hidden from the caller the list goes out as stored, including names that
  // match no asset. For other callers a name stays only if get_asset finds it.
  if (!auth::AssetReadRule(assets, caller).hides_nothing()) {
    std::erase_if(fqns, [&](const std::string& fqn) { return !assets.get_asset(fqn); });
  }
  send_success(res, "Success", std::optional(std::move(fqns)));
}

namespace {

// Assigning and unassigning: owner or admin, then the team as it stands afterwards.
template <class Change>
void change_team_assets(const httplib::Request& req, httplib::Response& res, const char* message,
                        Change change) {
  // The user, the path and the body are settled before the lock; the team, the role and the change
  // come under it.
  const auto current_user = auth_core::get_current_active_user(req);
  const std::string team_id = req.matches[1].str();
  const auto assets = read_body<schemas::TeamAssetAssignRequest>(req);
  storage::TeamStore& store = storage::get_team_store();
  const std::lock_guard lock(team_write_lock());
  // Must precede the role check: nobody has a role in a missing team, so the answer would be 403
  // instead of 404.
  if (!store.get_team(team_id)) return send_refusal(res, 404, "Team not found");
  if (!owner_or_admin(caller_role(team_id, current_user))) {
    return send_refusal(res, 403, "Only the team owner or admin can manage assets");
  }
  change(store, team_id, assets.assetFqns, current_user.id);
  // Read again after the change, so that the reply carries the new asset count.
  send_success(res, message, team_out(store.get_team(team_id)));
}

}  // namespace

void assign_team_assets(const httplib::Request& req, httplib::Response& res) {
  // The caller's id goes along to the store with the assignment.
  change_team_assets(req, res, "Assets assigned successfully",
                     [](storage::TeamStore& store, const std::string& team_id,
                        const std::vector<std::string>& fqns,
                        const std::string& caller) { store.assign_assets(team_id, fqns, caller); });
}

void unassign_team_assets(const httplib::Request& req, httplib::Response& res) {
  // Removal has no use for the caller's id; the unnamed parameter keeps the signature that
  // change_team_assets calls.
  change_team_assets(req, res, "Assets removed successfully",
                     [](storage::TeamStore& store, const std::string& team_id,
                        const std::vector<std::string>& fqns,
                        const std::string&) { store.unassign_assets(team_id, fqns); });
}

}  // namespace ostrel::server::api::routers::teams
