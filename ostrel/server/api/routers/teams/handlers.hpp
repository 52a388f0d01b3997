#pragma once
// The handlers of the team router and what they share.
#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>

#include "ostrel/server/api/routers/teams/teams.hpp"
#include "ostrel/server/auth/models/models.hpp"

namespace ostrel::server::api::routers::teams {

// Handlers run on a pool of threads: a handler's role checks (the last-owner count above all)
// and the write that follows are one step under this lock.
std::mutex& team_write_lock();

// The caller's role in the team, or none without a membership row.
std::optional<std::string> caller_role(const std::string& team_id,
                                       const server::auth::models::UserInDB& caller);
// Whether a member other than `user_id` holds the role "owner".
bool another_owner_remains(const std::string& team_id, const std::string& user_id);
// Adds the account's details to a member record when the account exists.
void add_account_details(Json& member);

void list_teams(const httplib::Request& req, httplib::Response& res);
void list_my_teams(const httplib::Request& req, httplib::Response& res);
void get_team(const httplib::Request& req, httplib::Response& res);
void create_team(const httplib::Request& req, httplib::Response& res);
void update_team(const httplib::Request& req, httplib::Response& res);
void delete_team(const httplib::Request& req, httplib::Response& res);

void list_members(const httplib::Request& req, httplib::Response& res);
void add_member(const httplib::Request& req, httplib::Response& res);
void update_member_role(const httplib::Request& req, httplib::Response& res);
void remove_member(const httplib::Request& req, httplib::Response& res);
void list_team_assets(const httplib::Request& req, httplib::Response& res);
void assign_team_assets(const httplib::Request& req, httplib::Response& res);
void unassign_team_assets(const httplib::Request& req, httplib::Response& res);

}  // namespace ostrel::server::api::routers::teams
