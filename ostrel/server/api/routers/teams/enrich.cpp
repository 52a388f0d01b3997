// Team and member records with the account details of each member.
#include "ostrel/server/api/routers/teams/handlers.hpp"
#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::api::routers::teams {
namespace {

// True when the account exists and its details went into `member`.
bool fill_account(Json& member) {
  // The lookup comes before any write, so a member without an account is left exactly as it was.
  const std::optional<catalog::User> user =
      storage::get_user_store().get_user(member["userId"].get<std::string>());
  if (!user) return false;
  member["username"] = user->username;
  member["email"] = user->email;
  // The account's role goes under its own key; "role" in the same record stays the role in the
  // team.
  member["userRole"] = std::string(lineage::to_string(user->role));
  member["status"] = std::string(lineage::to_string(user->status));
  // Unset optional values become an explicit null, so the key is present either way.
  member["avatarUrl"] = user->avatar_url ? Json(*user->avatar_url) : Json(nullptr);
  member["lastLoginAt"] =
      user->last_login_at ? Json(timeutil::isoformat(*user->last_login_at)) : Json(nullptr);
  return true;
}

}  // namespace

// Drops the result: without an account the record gets no placeholders, unlike in enrich_team.
void add_account_details(Json& member) { fill_account(member); }

Json enrich_team(const Json& team) {
  Json members = Json::array();
  for (Json& member : storage::get_team_store().list_members(team["id"].get<std::string>())) {
    // The placeholders cover the same six keys that fill_account sets, so members keep one shape.
    if (!fill_account(member)) {
      member["username"] = "Unknown";
      member["email"] = "";
      member["userRole"] = "";
      member["status"] = "unknown";
      member["avatarUrl"] = nullptr;
      member["lastLoginAt"] = nullptr;
    }
    members.push_back(std::move(member));
  }
  Json enriched = team;
  enriched["members"] = std::move(members);
  return enriched;
}

}  // namespace ostrel::server::api::routers::teams
