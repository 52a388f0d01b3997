// Login with the password form or a JSON body, the caller's own account and favourites.
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include "ostrel/server/api/routers/auth/asset_access.hpp"
#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routers/auth/handlers.hpp"
#include "ostrel/server/api/routers/auth/login_form.hpp"
#include "ostrel/server/api/routers/auth/unquote.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/server/auth/core/login_throttle.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

// Whether the name or the address has failed too often lately; if so the attempt is answered 429
// with the wait and its password is not even checked.
bool refused_while_throttled(const std::string& username, const std::string& address,
                             httplib::Response& res) {
  const auto now = auth_core::LoginThrottle::Clock::now();
  const std::chrono::seconds wait =
      std::max(auth_core::username_login_throttle().wait_for(username, now),
               auth_core::address_login_throttle().wait_for(address, now));
  if (wait.count() == 0) return false;
  send_refusal(res, 429, "Too many failed logins; try again later");
  // The status line says it too: clients and proxies act on it without reading the envelope.
  res.status = 429;
  res.set_header("Retry-After", std::to_string(wait.count()));
  return true;
}

// Both logins: a token for an active account whose password matches. A disabled account gets
// none, so no token ever exists for it; its login is not stamped either.
void answer_login_writing(const std::string& username, const std::string& password,
                          const httplib::Request& req, httplib::Response& res) {
  if (refused_while_throttled(username, req.remote_addr, res)) return;
  const std::optional<auth_models::UserInDB> user =
      auth_core::authenticate_user(username, password);
  if (!user) {
    const auto now = auth_core::LoginThrottle::Clock::now();
    auth_core::username_login_throttle().record_failure(username, now);
    auth_core::address_login_throttle().record_failure(req.remote_addr, now);
  } else {
    auth_core::username_login_throttle().forget(username);
  }
  if (!user || user->status != catalog::UserStatus::ACTIVE) {
    auth_core::log_audit_event({.user_id = std::nullopt,
                                .action = "login_failed",
                                .details = Json::object({{"username", username}})},
                               &req);
    if (!user) {
      send_refusal(res, 401, "Incorrect username or password");
    } else {
      send_refusal(res, 403, "Inactive user");
    }
    return;
  }
  const std::string token = auth_core::create_access_token(
      Json::object(
          {{"sub", user->id},
           {auth_core::TOKEN_EPOCH_CLAIM, storage::get_user_store().token_epoch(user->id)}}),
      std::chrono::minutes(auth_core::ACCESS_TOKEN_EXPIRE_MINUTES));
  auth_core::log_audit_event({.user_id = user->id, .action = "login_success"}, &req);
  send_success(res, "Login successful",
               std::optional<auth_models::Token>(auth_models::Token{.access_token = token}));
}

// A login writes its stamp and audit record; a server that cannot write says so (a full disk, a
// read-only data directory) rather than failing unexplained.
void answer_login(const std::string& username, const std::string& password,
                  const httplib::Request& req, httplib::Response& res) {
  try {
    answer_login_writing(username, password, req, res);
  } catch (const SQLite::Exception& error) {
    const int code = error.getErrorCode() & 0xff;  // the primary code of an extended one
    if (code != SQLITE_FULL && code != SQLITE_READONLY && code != SQLITE_IOERR &&
        code != SQLITE_CANTOPEN) {
      throw;
    }
    throw HttpError(503,
                    "The server cannot write its records (is its disk full?); try again later");
  }
}

}  // namespace

void login(const httplib::Request& req, httplib::Response& res) {
  const OAuth2PasswordRequestForm form = OAuth2PasswordRequestForm::from_request(req);
  answer_login(form.username, form.password, req, res);
}

void login_json(const httplib::Request& req, httplib::Response& res) {
  const auto request = read_body<auth_models::LoginRequest>(req);
  answer_login(request.username, request.password, req, res);
}

void get_current_user_info(const httplib::Request& req, httplib::Response& res) {
  const auth_models::UserInDB current_user = auth_core::get_current_active_user(req);
  send_success(res, "Success",
               std::optional<auth_models::UserResponse>(
                   static_cast<const auth_models::UserResponse&>(current_user)));
}

void get_favorites(const httplib::Request& req, httplib::Response& res) {
  const auth_models::UserInDB current_user = auth_core::get_current_active_user(req);
  send_success(res, "Success",
               std::optional(storage::get_user_store().get_favorites(current_user.id)));
}

void add_favorite(const httplib::Request& req, httplib::Response& res) {
  const auth_models::UserInDB current_user = auth_core::get_current_active_user(req);
  const std::string fqn = unquote(req.matches[1].str());
  // An asset the caller may not read answers as one that does not exist.
  if (!readable_asset(storage::get_asset_store(), current_user, fqn)) {
    return send_refusal_as_status(res, 404, ASSET_NOT_FOUND);
  }
  storage::get_user_store().add_favorite(current_user.id, fqn);
  send_success(res, "Added to favorites");
}

void remove_favorite(const httplib::Request& req, httplib::Response& res) {
  const auth_models::UserInDB current_user = auth_core::get_current_active_user(req);
  storage::get_user_store().remove_favorite(current_user.id, unquote(req.matches[1].str()));
  send_success(res, "Removed from favorites");
}

}  // namespace ostrel::server::api::routers::auth
