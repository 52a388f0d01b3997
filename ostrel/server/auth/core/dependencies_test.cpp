/*
 * Runs the request checks over real HTTP: a server on a local port has one route for an active
 * account, one for a permission and one for a role. The suite set-up makes four accounts, and the
 * tests send tokens for them and compare status, body and challenge header. The last test also
 * calls the permission rules and the role check directly. All tests share the server, the accounts
 * and the process-wide secret, so an account changed in one test would stay changed for the next.
 */
#include "ostrel/server/auth/core/dependencies.hpp"

#include <httplib.h>
#include <jwt.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/auth.hpp"
#include "ostrel/server/auth/core/auth_test_env.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::auth::core {
namespace {

using catalog::Permission;
using catalog::Role;
using catalog::UserStatus;

// Shared by every request, as the access routes build them.
const RoleChecker admin_only({Role::ADMIN});
// Both checkers are const and keep no state between calls, so the server's worker threads can use
// them at the same time.
const PermissionChecker can_read_users(Permission::USER_READ);

// The checks behind real routes on a local port.
class GuardedServer : public ::testing::Test {
 protected:
  // The environment comes first, because the store and the secret are fixed by their first use.
  // Inside this namespace the unqualified "testing" is the project's own, which is why the
  // fixture's base class is written with leading colons.
  static void SetUpTestSuite() {
    testing::auth_test_environment();
    server_ = new httplib::Server();
    const auto reply = [](httplib::Response& res, const models::UserInDB& user) {
      api::routers::send_json(res, user.to_json());
    };
    // A refusal leaves the lambda as an exception before reply runs; the wrapper turns it into the
    // response.
    server_->Get("/me", api::routers::guarded([reply](const auto& req, auto& res) {
                   reply(res, get_current_active_user(req));
                 }));
    server_->Get("/users", api::routers::guarded([reply](const auto& req, auto& res) {
                   reply(res, can_read_users(req));
                 }));
    server_->Get("/admin", api::routers::guarded([reply](const auto& req, auto& res) {
                   reply(res, admin_only(req));
                 }));
    // Binding happens before the thread starts, so the port is known and early connections queue
    // until the server accepts them.
    port_ = server_->bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop is called, hence a thread of its own.
    thread_ = new std::thread([] { server_->listen_after_bind(); });
    viewer_ = make_user("viewer", Role::VIEWER);
    admin_ = make_user("admin1", Role::ADMIN);
    disabled_ = make_user("disabled", Role::ADMIN);
    // The account keeps its admin role, so a refusal at the admin route can only come from its
    // status.
    update_user(disabled_, models::UserUpdate{.status = UserStatus::DISABLED});
    reader_ = make_user("reader", Role::VIEWER);
    update_user(reader_, models::UserUpdate{.custom_permissions = {{Permission::USER_READ}}});
  }

  static void TearDownTestSuite() {
    // stop lets the listening call return; without it join would wait for ever. The server is
    // deleted only after the join, since the thread still uses it.
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
  }

  // Unique per suite run: the accounts stay in the program's one store.
  static std::string make_user(const std::string& name, Role role) {
    // The counter is never reset: the first accounts are "viewer-1" and "admin1-2", and a repeated
    // suite goes on counting.
    static int made = 0;
    const std::string username = name + "-" + std::to_string(++made);
    return create_user({{username, username + "@example.com"}, "password-" + name, role})->id;
  }

  // A token as a login would issue it now, with the account's present token epoch.
  static std::string bearer(const std::string& user_id) {
    // The epoch is read at the time of the call, so a token made before an account changes keeps
    // the earlier value.
    return "Bearer " + create_access_token(
                           {{"sub", user_id},
                            {TOKEN_EPOCH_CLAIM, storage::get_user_store().token_epoch(user_id)}});
  }

  static httplib::Result get(const std::string& path, const std::string& authorization) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    // Empty text sends no header at all, which is how the "no header" case is made.
    if (!authorization.empty()) headers.emplace("Authorization", authorization);
    return client.Get(path, headers);
  }

  static httplib::Server* server_;
  static std::thread* thread_;
  static int port_;
  static std::string viewer_, admin_, disabled_, reader_;
};
httplib::Server* GuardedServer::server_ = nullptr;
std::thread* GuardedServer::thread_ = nullptr;
int GuardedServer::port_ = 0;
std::string GuardedServer::viewer_, GuardedServer::admin_, GuardedServer::disabled_,
    GuardedServer::reader_;

// Subject and expiry are in order, the expiry lying 600 seconds ahead, so the missing signature is
// the only reason to refuse this token.
std::string unsigned_token(const std::string& user_id) {
  jwt_t* jwt = nullptr;
  jwt_new(&jwt);
  jwt_add_grant(jwt, "sub", user_id.c_str());
  jwt_add_grant_int(jwt, "exp", static_cast<long>(std::time(nullptr)) + 600);
  char* text = jwt_encode_str(jwt);  // alg "none"
  std::string out = text;
  free(text);
  jwt_free(jwt);
  return out;
}

TEST_F(GuardedServer, RefusalsComeBeforeTheRoute) {
  const std::string gone = make_user("gone", Role::ADMIN);
  // Taken while the account still exists, so the token itself is good and only the later lookup
  // fails.
  const std::string gone_token = bearer(gone);
  ASSERT_TRUE(delete_user(gone));
  struct Case {
    std::string name, path, authorization;
    int status;
    std::string detail;
    bool challenge;
  };
  const std::string invalid = "Could not validate credentials";
  // The 401 rows carry the challenge header and the 403 rows do not, since a new login would not
  // help there. "Empty subject" and "deleted account" pass decoding and fail at the lookup;
  // "audience" is signed with the right secret and fails on its claims.
  const std::vector<Case> cases{
      {"no header", "/me", "", 401, "Not authenticated", true},
      {"basic scheme", "/me", "Basic YTpi", 401, "Not authenticated", true},
      {"forged", "/me",
       "Bearer " + create_access_token({{"sub", admin_}}, std::nullopt, "another-secret"), 401,
       invalid, true},
      {"unsigned", "/admin", "Bearer " + unsigned_token(admin_), 401, invalid, true},
      {"expired", "/me",
       "Bearer " + create_access_token({{"sub", admin_}}, std::chrono::seconds(-60)), 401, invalid,
       true},
      {"audience", "/me", "Bearer " + create_access_token({{"sub", admin_}, {"aud", "api"}}), 401,
       invalid, true},
      {"empty subject", "/me", bearer(""), 401, invalid, true},
      {"deleted account", "/me", gone_token, 401, invalid, true},
      {"disabled", "/me", bearer(disabled_), 403, "Inactive user", false},
      {"disabled before role", "/admin", bearer(disabled_), 403, "Inactive user", false},
      {"viewer lacks permission", "/users", bearer(viewer_), 403,
       "Permission required: Permission.USER_READ", false},
      {"viewer at admin route", "/admin", bearer(viewer_), 403, "Operation not permitted", false},
      {"custom permission is no role", "/admin", bearer(reader_), 403, "Operation not permitted",
       false},
  };
  for (const Case& c : cases) {
    const auto res = get(c.path, c.authorization);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    // The whole body is compared, so an additional field beside "detail" would fail too.
    EXPECT_EQ(Json::parse(res->body), Json({{"detail", c.detail}})) << c.name;
    // An absent header reads as empty text, so the same line also proves that no challenge was
    // sent.
    EXPECT_EQ(res->get_header_value("WWW-Authenticate"), c.challenge ? "Bearer" : "") << c.name;
  }
}

TEST_F(GuardedServer, AdmittedCallersGetTheirAccountWithoutSecrets) {
  // "/users" is tried twice because there are two ways in: the admin has the permission through
  // the role, the reader through a custom grant.
  for (const auto& [path, user] : std::vector<std::pair<std::string, std::string>>{
           {"/me", viewer_}, {"/users", admin_}, {"/admin", admin_}, {"/users", reader_}}) {
    const auto res = get(path, bearer(user));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << path;
    const Json body = Json::parse(res->body);
    EXPECT_EQ(body["id"], user);
    // The exact count makes a field newly added to the response fail here until someone has looked
    // at it.
    EXPECT_EQ(body.size(), 9u);
    EXPECT_FALSE(body.contains("hashed_password"));
  }
  // The scheme's name is read without regard to case.
  const std::string token = create_access_token({{"sub", viewer_}});
  // This token has no epoch claim, so it is compared with the default epoch in TokenData, which
  // still matches an account that was never updated.
  EXPECT_EQ(get("/me", "bearer " + token)->status, 200);
}

TEST_F(GuardedServer, TokensOutliveARestartOnlyUnderTheSameSecret) {
  const std::string token = create_access_token({{"sub", viewer_}}, std::nullopt, secret_key());
  // A restart resolves the secret again from the same setting.
  EXPECT_TRUE(decode_access_token(token, load_secret_key()));
  EXPECT_EQ(get("/me", "Bearer " + token)->status, 200);
  EXPECT_FALSE(decode_access_token(token, "a-changed-secret"));
}

TEST_F(GuardedServer, PermissionRulesAddNeverTakeAway) {
  models::UserInDB editor;
  editor.role = Role::EDITOR;
  EXPECT_TRUE(user_has_all_permissions(
      editor, {Permission::ASSET_READ, Permission::ASSET_CREATE, Permission::ASSET_UPDATE,
               Permission::LINEAGE_READ, Permission::LINEAGE_ANALYZE, Permission::TASK_READ,
               Permission::TASK_CREATE, Permission::TASK_EXECUTE}));
  EXPECT_FALSE(user_has_permission(editor, Permission::ASSET_DELETE));
  models::UserInDB admin;
  admin.role = Role::ADMIN;
  // Walks all the enum's values, so a new permission left out of the admin role fails here.
  for (Permission p : catalog::values<Permission>()) EXPECT_TRUE(user_has_permission(admin, p));
  models::UserInDB viewer;
  viewer.custom_permissions = {Permission::USER_DELETE};
  EXPECT_TRUE(user_has_permission(viewer, Permission::USER_DELETE));
  // With no permissions to look for, "any" is false and "all" is true.
  EXPECT_FALSE(user_has_any_permission(viewer, {}));
  EXPECT_TRUE(user_has_all_permissions(viewer, {}));
  const RoleChecker nobody({});
  httplib::Request req;
  req.set_header("Authorization", bearer(admin_));
  EXPECT_THROW(nobody(req), api::routers::HttpError);
  // The same request passes here, so the refusal above came from the empty role list and not from
  // the token.
  EXPECT_EQ(admin_only(req).id, admin_);
}

}  // namespace
}  // namespace ostrel::server::auth::core
