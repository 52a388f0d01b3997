// The access router's route table: the framework tries the routes in this order, so a POST
// to ".../assets/x/owner" sets the owner of x while a PUT there updates "x/owner".
#include "ostrel/server/api/routers/auth/handlers.hpp"
#include "ostrel/server/api/routers/ordered_routes.hpp"

namespace ostrel::server::api::routers::auth {

void add_routes(httplib::Server& server) {
  add_ordered_routes(
      server, std::string(API_PREFIX) + std::string(PREFIX),
      {
          {"POST", "/login", login},
          {"POST", "/login/json", login_json},
          {"GET", "/me", get_current_user_info},
          {"GET", "/me/favorites", get_favorites},
          {"POST", "/me/favorites/{fqn:path}", add_favorite},
          {"DELETE", "/me/favorites/{fqn:path}", remove_favorite},
          {"GET", "/users", list_all_users},
          {"GET", "/users/{user_id}", get_user_by_id},
          {"POST", "/users", create_new_user},
          {"PUT", "/users/{user_id}", update_existing_user},
          {"DELETE", "/users/{user_id}", delete_existing_user},
          {"POST", "/users/{user_id}/reset-password", reset_user_password},
          {"POST", "/users/{user_id}/enable", enable_user},
          {"POST", "/users/{user_id}/disable", disable_user},
          {"GET", "/audit-log", list_audit_logs},
          {"GET", "/roles", list_roles},
          {"GET", "/permissions", list_permissions},
          {"GET", "/roles/{role}/permissions", get_role_permissions},
          {"GET", "/assets", list_assets},
          {"GET", "/assets/{asset_fqn:path}", get_asset},
          {"POST", "/assets", create_asset},
          {"PUT", "/assets/{asset_fqn:path}", update_asset},
          {"DELETE", "/assets/{asset_fqn:path}", delete_asset},
          {"POST", "/assets/{asset_fqn:path}/owner", set_asset_owner},
          {"POST", "/assets/{asset_fqn:path}/transfer-ownership", transfer_asset_ownership},
          {"POST", "/assets/{asset_fqn:path}/permissions", set_asset_permissions},
      });
}

}  // namespace ostrel::server::api::routers::auth
