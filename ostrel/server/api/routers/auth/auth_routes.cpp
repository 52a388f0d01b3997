// The access router's route table: the framework tries the routes in this order, so a POST
// to ".../assets/x/owner" sets the owner of x while a PUT there updates "x/owner".
#include "ostrel/server/api/routers/auth/handlers.hpp"

#include <string>

namespace ostrel::server::api::routers::auth {

// Each entry pairs a method and a path pattern with a handler. The handlers read the value a
// placeholder captured as req.matches[1], so a second placeholder put before an existing one would
// shift that index.
routing::Router router() {
  routing::Router out(std::string(PREFIX), "auth");
  out.add("POST", "/login", login);
  out.add("POST", "/login/json", login_json);
  out.add("GET", "/me", get_current_user_info);
  out.add("GET", "/me/favorites", get_favorites);
  // The ":path" form lets the captured name contain slashes, as in "db/schema/a". The handler then
  // unquotes it once more, so "b%252Fc" ends up as "b/c".
  out.add("POST", "/me/favorites/{fqn:path}", add_favorite);
  out.add("DELETE", "/me/favorites/{fqn:path}", remove_favorite);
  out.add("GET", "/users", list_all_users);
  out.add("GET", "/users/{user_id}", get_user_by_id);
  out.add("POST", "/users", create_new_user);
  out.add("PUT", "/users/{user_id}", update_existing_user);
  out.add("DELETE", "/users/{user_id}", delete_existing_user);
  out.add("POST", "/users/{user_id}/reset-password", reset_user_password);
  out.add("POST", "/users/{user_id}/enable", enable_user);
  out.add("POST", "/users/{user_id}/disable", disable_user);
  out.add("GET", "/audit-log", list_audit_logs);
  out.add("GET", "/roles", list_roles);
  out.add("GET", "/permissions", list_permissions);
  out.add("GET", "/roles/{role}/permissions", get_role_permissions);
  out.add("GET", "/assets", list_assets);
  out.add("GET", "/assets/{asset_fqn:path}", get_asset);
  out.add("POST", "/assets", create_asset);
  out.add("PUT", "/assets/{asset_fqn:path}", update_asset);
  out.add("DELETE", "/assets/{asset_fqn:path}", delete_asset);
  // These suffixed POST routes share the prefix of the asset name, and no POST route takes a bare
  // asset path, so the last segment picks the action. Only POST has such suffixes: a DELETE of
  // ".../assets/x/owner" deletes the asset "x/owner".
  out.add("POST", "/assets/{asset_fqn:path}/owner", set_asset_owner);
  out.add("POST", "/assets/{asset_fqn:path}/transfer-ownership", transfer_asset_ownership);
  out.add("POST", "/assets/{asset_fqn:path}/permissions", set_asset_permissions);
  return out;
}

}  // namespace ostrel::server::api::routers::auth
