#pragma once
// The handlers of the access router and what they share, for the route table.
#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

#include "ostrel/server/api/routers/auth/auth.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/auth/core/user_accounts.hpp"
#include "ostrel/server/auth/models/models.hpp"

namespace ostrel::server::api::routers::auth {

namespace auth_core = ostrel::server::auth::core;
namespace auth_models = ostrel::server::auth::models;

// Handlers run on a pool of threads: the checks a handler makes and the writes that follow
// them are one step under this lock. Logins never take it (hashing is slow and they check
// nothing that a write depends on).
std::mutex& access_write_lock();

// A query value that must be a member of an enumeration; failures join `errors`.
template <class E>
std::optional<E> enum_query(const httplib::Request& req, const std::string& name,
                            std::vector<FieldError>& errors);
// Runs `reader.finish()` and throws its failures together with `errors` as one 422.
void finish_query(const QueryReader& reader, std::vector<FieldError> errors);
// The enumeration failure pydantic reports: "Input should be 'a', 'b' or 'c'".
FieldError enum_error(const std::string& name, const std::vector<std::string_view>& allowed);

// Login and the caller's own account.
void login(const httplib::Request& req, httplib::Response& res);
void login_json(const httplib::Request& req, httplib::Response& res);
void get_current_user_info(const httplib::Request& req, httplib::Response& res);
void get_favorites(const httplib::Request& req, httplib::Response& res);
void add_favorite(const httplib::Request& req, httplib::Response& res);
void remove_favorite(const httplib::Request& req, httplib::Response& res);

// User administration.
void list_all_users(const httplib::Request& req, httplib::Response& res);
void get_user_by_id(const httplib::Request& req, httplib::Response& res);
void create_new_user(const httplib::Request& req, httplib::Response& res);
void update_existing_user(const httplib::Request& req, httplib::Response& res);
void delete_existing_user(const httplib::Request& req, httplib::Response& res);
void reset_user_password(const httplib::Request& req, httplib::Response& res);
void enable_user(const httplib::Request& req, httplib::Response& res);
void disable_user(const httplib::Request& req, httplib::Response& res);

// Audit log and vocabulary.
void list_audit_logs(const httplib::Request& req, httplib::Response& res);
void list_roles(const httplib::Request& req, httplib::Response& res);
void list_permissions(const httplib::Request& req, httplib::Response& res);
void get_role_permissions(const httplib::Request& req, httplib::Response& res);

// Assets.
void list_assets(const httplib::Request& req, httplib::Response& res);
void get_asset(const httplib::Request& req, httplib::Response& res);
void create_asset(const httplib::Request& req, httplib::Response& res);
void update_asset(const httplib::Request& req, httplib::Response& res);
void delete_asset(const httplib::Request& req, httplib::Response& res);
void set_asset_owner(const httplib::Request& req, httplib::Response& res);
void transfer_asset_ownership(const httplib::Request& req, httplib::Response& res);
void set_asset_permissions(const httplib::Request& req, httplib::Response& res);

template <class E>
std::optional<E> enum_query(const httplib::Request& req, const std::string& name,
                            std::vector<FieldError>& errors) {
  if (!req.has_param(name)) return std::nullopt;
  const std::string raw = req.get_param_value(name);
  std::vector<std::string_view> allowed;
  for (E member : lineage::values<E>()) {
    const std::string_view text = lineage::to_string(member);
    if (text == raw) return member;
    allowed.push_back(text);
  }
  errors.push_back(enum_error(name, allowed));
  return std::nullopt;
}

}  // namespace ostrel::server::api::routers::auth
