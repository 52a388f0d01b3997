/*
 * Exercises the user administration, role, permission and audit-log routes through HTTP clients,
 * checking both the replies and what is left in the audit log, the user store and the log lines.
 * The tests share one store, so accounts get unique names and lists are searched for the test's
 * own account instead of being compared whole. Refusals come in two shapes: some replies carry
 * code and message in the body, others a detail field. The race test also changes roles directly
 * in the store and restores the first administrator when it ends.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <thread>

#include "ostrel/server/api/routers/auth/access_server.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::server::api::routers::testing {
namespace {

const std::string USERS = "/api/v1/auth/users";

// The server filters by action; this scan then picks the account and returns its first match. The
// update test changes one account twice and expects the second change from here, so it relies on
// the log listing the newest entry first. Entries beyond the 1000 asked for are not seen.
Json audit_of(const std::string& action, const std::string& resource_id) {
  const Json reply = body_of(admin().get("/api/v1/auth/audit-log?limit=1000&action=" + action));
  for (const Json& entry : reply["data"]) {
    if (entry["resource_id"] == resource_id) return entry;
  }
  return nullptr;
}

TEST(UserRoutesTest, CreateChecksNamesAndAddressesAndAudits) {
  const CreatedUser taken = new_user("dup");
  const AccessClient boss = admin();
  const Json same_name = body_of(boss.post(USERS, {{"username", taken.username},
                                                   {"email", unique("x") + "@example.com"},
                                                   {"password", "password-1"}}));
  EXPECT_EQ(same_name["message"], "Username already registered");
  // Clashes by address because new_user registers an account under its username at example.com;
  // the request before this one clashed by name alone.
  const Json same_mail = body_of(boss.post(USERS, {{"username", unique("other")},
                                                   {"email", taken.username + "@example.com"},
                                                   {"password", "password-1"}}));
  EXPECT_EQ(same_mail["message"], "Email already registered");
  EXPECT_EQ(boss.post(USERS, {{"username", "ab"}, {"email", "bad"}, {"password", "short"}})->status,
            422);

  const Json entry = audit_of("user_create", taken.id);
  // audit_of gives null when no entry matches, and reading a key of a const null Json throws, so
  // the test stops here first.
  ASSERT_FALSE(entry.is_null());
  EXPECT_EQ(entry["details"]["role"], "viewer");
  EXPECT_EQ(entry["resource_type"], "user");
  EXPECT_EQ(entry["details"].dump().find("password"), std::string::npos);
}

TEST(UserRoutesTest, APasswordWithANulIsRefusedWith400) {
  const CreatedUser target = new_user("nul");
  const AccessClient boss = admin();
  // The length has to be passed: built from a plain char pointer, the string would end at the
  // first NUL and be just "pass".
  const std::string with_nul("pass\0word-1", 12);
  struct Case {
    std::string method;
    std::string path;
    Json body;
  };
  const std::vector<Case> cases = {
      {"POST",
       USERS,
       {{"username", unique("nul")},
        {"email", unique("n") + "@example.com"},
        {"password", with_nul}}},
      {"PUT", std::string(USERS) + "/" + target.id, {{"password", with_nul}}},
  };
  for (const Case& c : cases) {
    const auto res = c.method == "POST" ? boss.post(c.path, c.body) : boss.put(c.path, c.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << c.method << " " << res->body;
  }
  const auto login = AccessClient().post("/api/v1/auth/login/json",
                                         {{"username", target.username}, {"password", with_nul}});
  // Refused like any wrong password, never a server failure.
  EXPECT_EQ(body_of(login)["success"], false);
  EXPECT_NE(login->status, 500);
}

TEST(UserRoutesTest, UpdateRecordsChangedFieldsInOrderAndProtectsTheCaller) {
  const CreatedUser target = new_user("upd", "editor");
  const AccessClient boss = admin();
  const std::string renamed = unique("renamed");
  const Json reply =
      body_of(boss.put(USERS + "/" + target.id, {{"status", "disabled"},
                                                 {"username", renamed},
                                                 {"role", "viewer"},
                                                 {"email", renamed + "@example.com"}}));
  EXPECT_EQ(reply["message"], "User updated successfully");
  EXPECT_EQ(reply["data"].contains("hashed_password"), false);
  const Json entry = audit_of("user_update", target.id);
  std::vector<std::string> keys;
  for (const auto& [key, value] : entry["details"].items()) keys.push_back(key);
  // The request named status first, and sorted keys would start with email, so this order can come
  // only from the server's own field order, kept by a Json that preserves insertion.
  EXPECT_EQ(keys, (std::vector<std::string>{"username", "email", "role", "status"}));
  EXPECT_EQ(entry["details"]["role"], (Json{{"old", "editor"}, {"new", "viewer"}}));

  // Rights given are audited like the other fields.
  boss.put(USERS + "/" + target.id, {{"custom_permissions", {"asset:delete", "user:read"}}});
  // Comparing the whole details object also shows that fields left out of the request are not
  // listed. An account without extra rights has an empty array as its old value, not null.
  EXPECT_EQ(audit_of("user_update", target.id)["details"],
            (Json{{"custom_permissions",
                   {{"old", Json::array()}, {"new", {"asset:delete", "user:read"}}}}}));

  // A password alone changes it, writes no event, and the new password logs in.
  const std::size_t events =
      body_of(boss.get("/api/v1/auth/audit-log?limit=1000&action=user_update"))["data"].size();
  // The first update disabled this account, so "active" is a real change and adds the event
  // counted at the end.
  boss.put(USERS + "/" + target.id, {{"password", "brand-new-pass"}, {"status", "active"}});
  EXPECT_FALSE(form_login(renamed, "brand-new-pass").empty());

  const std::string admin_id = body_of(boss.get("/api/v1/auth/me"))["data"]["id"];
  EXPECT_EQ(body_of(boss.put(USERS + "/" + admin_id,
                             {{"role", "viewer"}, {"status", "disabled"}}))["message"],
            "Cannot change your own role");
  // Sending the role the caller already has passes: the refusal depends on a change of value, not
  // on the field being present.
  EXPECT_EQ(body_of(boss.put(USERS + "/" + admin_id, {{"role", "admin"}}))["success"], true);
  EXPECT_EQ(body_of(boss.del(USERS + "/" + admin_id))["message"], "Cannot delete yourself");
  EXPECT_EQ(body_of(boss.post(USERS + "/" + admin_id + "/disable"))["message"],
            "Cannot disable yourself");
  EXPECT_EQ(body_of(boss.get(USERS + "/nobody"))["code"], 404);
  EXPECT_EQ(body_of(boss.post(USERS + "/nobody/enable"))["code"], 404);
  EXPECT_GE(
      body_of(boss.get("/api/v1/auth/audit-log?limit=1000&action=user_update"))["data"].size(),
      events + 1);  // the status change, not the password
}

TEST(UserRoutesTest, AUserPermissionAloneDoesNotReachAdministratorsOrRights) {
  const CreatedUser manager = new_user("manager", "editor");
  const CreatedUser plain = new_user("plain");
  const AccessClient boss = admin();
  // The manager's client was made before this grant and is used after it without a new login, so
  // the rights have to take effect for tokens already issued.
  boss.put(USERS + "/" + manager.id,
           {{"custom_permissions", {"user:read", "user:update", "user:create", "user:delete"}}});
  const std::string admin_id = body_of(boss.get("/api/v1/auth/me"))["data"]["id"];
  const AccessClient& m = manager.client;
  struct Case {
    httplib::Result res;
    const char* what;
  };
  // The requests are sent while this array is filled, from top to bottom, so each has run before
  // the first check below. A vector could not be filled this way: its initializer list copies, and
  // a httplib::Result can only be moved.
  const Case refused[] = {
      {m.put(USERS + "/" + admin_id, {{"avatar_url", "x"}}), "update an admin"},
      {m.post(USERS + "/" + admin_id + "/reset-password", {{"new_password", "taken-over"}}),
       "reset an admin"},
      {m.post(USERS + "/" + admin_id + "/disable"), "disable an admin"},
      {m.del(USERS + "/" + admin_id), "delete an admin"},
      {m.put(USERS + "/" + plain.id, {{"role", "admin"}}), "raise a role"},
      {m.put(USERS + "/" + plain.id, {{"custom_permissions", {"user:delete"}}}), "grant rights"},
      {m.post(USERS, {{"username", unique("sneaky")},
                      {"email", unique("s") + "@example.com"},
                      {"password", "password-1"},
                      {"role", "admin"}}),
       "create an admin"},
  };
  for (const Case& c : refused) {
    const Json reply = body_of(c.res);
    EXPECT_EQ(reply["code"], 403) << c.what;
    // The message tells this refusal from that of a missing permission, which reads "Permission
    // required": the manager is stopped by a stricter check on administrators and rights.
    EXPECT_EQ(reply["message"], "Administrator rights required") << c.what;
  }
  // The old password still logs in, so the refused reset and deletion changed nothing.
  EXPECT_FALSE(form_login("admin", ADMIN_PASSWORD).empty());
  EXPECT_EQ(body_of(boss.get(USERS + "/" + plain.id))["data"]["role"], "viewer");
  // What the permission is for still works.
  EXPECT_EQ(body_of(m.put(USERS + "/" + plain.id, {{"avatar_url", "a.png"}}))["success"], true);
  EXPECT_EQ(body_of(m.get(USERS + "/" + plain.id))["data"]["avatar_url"], "a.png");
}

TEST(UserRoutesTest, APasswordChangeResetOrDisablingEndsTheTokensIssuedBefore) {
  const AccessClient boss = admin();
  struct Case {
    std::string step;  // what the administrator does to the account
    Json body;
  };
  const std::vector<Case> cases = {
      {"/reset-password", {{"new_password", "reset-password-1"}}},
      {"/disable", Json::object()},
      {"", {{"password", "changed-password-1"}}},
  };
  for (const Case& c : cases) {
    const CreatedUser target = new_user("ended");
    // A second login beside the one new_user made, so the test shows that earlier tokens end
    // together and not just the latest.
    const AccessClient second(form_login(target.username, "password-" + target.username));
    // Without a working token beforehand, the 401 below would prove nothing.
    ASSERT_EQ(target.client.get("/api/v1/auth/me")->status, 200) << c.step;
    const std::string path = std::string(USERS) + "/" + target.id + c.step;
    const auto changed = c.step.empty() ? boss.put(path, c.body) : boss.post(path, c.body);
    ASSERT_TRUE(body_of(changed)["success"]) << c.step << changed->body;
    // After /disable this makes the account active again, so the 401 that follows comes from the
    // ended token and not from the account's status.
    boss.post(std::string(USERS) + "/" + target.id + "/enable");
    for (const AccessClient* before : {&target.client, &second}) {
      const auto stale = before->get("/api/v1/auth/me");
      EXPECT_EQ(stale->status, 401) << c.step;
      EXPECT_EQ(body_of(stale)["detail"], "Could not validate credentials") << c.step;
    }
  }
  // A token issued after the change works.
  const CreatedUser target = new_user("renewed");
  boss.post(std::string(USERS) + "/" + target.id + "/reset-password",
            {{"new_password", "reset-password-2"}});
  EXPECT_EQ(
      AccessClient(form_login(target.username, "reset-password-2")).get("/api/v1/auth/me")->status,
      200);
}

// The active administrators while a test makes two of its own the only ones; the first
// administrator is an administrator again afterwards.
class OnlyTheseAdministrators {
 public:
  // Goes to the store directly, as the update route refuses a change of one's own role. An account
  // named admin must exist already, because the lookup's result is dereferenced.
  OnlyTheseAdministrators() : first_(storage::get_user_store().get_user_by_username("admin")->id) {
    storage::get_user_store().update_user(first_, {.role = catalog::Role::EDITOR});
  }
  // Also runs when an ASSERT leaves the test early, so later tests find the administrator with its
  // role back.
  ~OnlyTheseAdministrators() {
    storage::get_user_store().update_user(first_, {.role = catalog::Role::ADMIN});
  }
  static std::size_t count() {
    return storage::get_user_store()
        .list_users({.role = catalog::Role::ADMIN, .status = catalog::UserStatus::ACTIVE})
        .size();
  }

 private:
  std::string first_;
};

TEST(UserRoutesTest, TwoAdministratorsTakingEachOthersRightsAtOnceLeaveOne) {
  const CreatedUser a = new_user("twin-a", "admin");
  const CreatedUser b = new_user("twin-b", "admin");
  // Comes after the twins exist. Until it is destroyed the account named admin is an editor, so
  // the rounds act through the twins' own clients.
  const OnlyTheseAdministrators only;
  struct Change {
    std::string method;
    std::string suffix;
    Json body;
  };
  // DELETE has to stay last: a deleted twin cannot be set back to an active administrator for
  // another round. Its null body is never sent.
  const std::vector<Change> changes = {{"PUT", "", {{"role", "editor"}}},
                                       {"PUT", "", {{"status", "disabled"}}},
                                       {"POST", "/disable", Json::object()},
                                       {"DELETE", "", nullptr}};
  for (const Change& change : changes) {
    for (int round = 0; round < 5; ++round) {
      for (const CreatedUser* who : {&a, &b}) {
        storage::get_user_store().update_user(
            who->id, {.role = catalog::Role::ADMIN, .status = catalog::UserStatus::ACTIVE});
      }
      // Fails if another active administrator is left in the store, which would make the count
      // after the race meaningless.
      ASSERT_EQ(OnlyTheseAdministrators::count(), 2u);
      // Disabling ends an account's tokens: each round logs in afresh, before the race.
      const AccessClient as_a(form_login(a.username, "password-" + a.username));
      const AccessClient as_b(form_login(b.username, "password-" + b.username));
      const auto take = [&](const AccessClient& client, const CreatedUser& of) {
        const std::string path = USERS + "/" + of.id + change.suffix;
        if (change.method == "POST") return client.post(path, change.body);
        if (change.method == "DELETE") return client.del(path);
        return client.put(path, change.body);
      };
      // Each thread has its own client, and both are joined before anything they hold by reference
      // goes out of scope. The replies are dropped, since either twin may win.
      std::thread one([&] { take(as_a, b); });
      std::thread other([&] { take(as_b, a); });
      one.join();
      other.join();
      // Zero would mean that both requests went through, two that neither did. The later request
      // has to be refused, either because its sender has lost the rights or because it would
      // remove the last administrator.
      EXPECT_EQ(OnlyTheseAdministrators::count(), 1u) << change.method << change.suffix;
      if (change.method == "DELETE") break;  // one of them is gone
    }
  }
}

TEST(UserRoutesTest, NewNamesAreTrimmedAndDifferInMoreThanCaseOrCompatibilityForm) {
  const std::string stem = unique("Case");
  const AccessClient boss = admin();
  const auto create = [&](const std::string& name) {
    return body_of(boss.post(
        USERS,
        {{"username", name}, {"email", unique("c") + "@example.com"}, {"password", "password-1"}}));
  };
  const Json first = create(stem);
  ASSERT_EQ(first["success"], true) << first.dump();
  // A fullwidth capital is the same letter in a compatibility form.
  const std::string fullwidth_c = "\xEF\xBC\xA3";
  // The variants cover case, outer spaces and the compatibility form; the last one mixes case and
  // compatibility form, so the comparison has to fold both together.
  for (const std::string& name :
       {stem.substr(0, 1) + text::lower(stem.substr(1)), text::lower(stem), text::upper(stem),
        " " + stem, stem + " ", fullwidth_c + stem.substr(1),
        fullwidth_c + text::upper(stem.substr(1))}) {
    EXPECT_EQ(create(name)["message"], "Username already registered") << "'" << name << "'";
  }
  const Json spaced = create("  " + unique("spaced") + "\t");
  ASSERT_EQ(spaced["success"], true) << spaced.dump();
  const std::string name = spaced["data"]["username"];
  EXPECT_EQ(name, text::strip(name));
  // Renaming another account to this one in other case is refused; an account's own name in
  // other case is its own.
  const CreatedUser other = new_user("renamer");
  EXPECT_EQ(body_of(boss.put(USERS + "/" + other.id, {{"username", text::upper(stem)}}))["message"],
            "Username already registered");
  const std::string first_id = first["data"]["id"];
  // The new name equals this account's own name once case is ignored, so the duplicate check has
  // to leave out the account being updated.
  EXPECT_EQ(body_of(boss.put(USERS + "/" + first_id, {{"username", text::upper(stem)}}))["success"],
            true);
}

TEST(UserRoutesTest, ListFiltersAndRejectsUnknownValues) {
  const CreatedUser editor = new_user("lister", "editor");
  const AccessClient boss = admin();
  const Json editors = body_of(boss.get(USERS + "?role=editor&search=lister&limit=1000"));
  bool found = false;
  for (const Json& user : editors["data"]) {
    EXPECT_EQ(user["role"], "editor");
    found = found || user["id"] == editor.id;
  }
  EXPECT_TRUE(found);
  // A limit of 0 is a valid request for no rows, not a way to ask for all.
  EXPECT_TRUE(body_of(boss.get(USERS + "?limit=0"))["data"].empty());
  const auto bad = boss.get(USERS + "?role=owner&limit=x");
  EXPECT_EQ(bad->status, 422);
  // Both bad parameters are reported in one answer: the unknown role and the limit that is no
  // number.
  EXPECT_EQ(body_of(bad)["detail"].size(), 2u);
  const auto forbidden = editor.client.get(USERS);
  EXPECT_EQ(forbidden->status, 403);
  EXPECT_EQ(body_of(forbidden)["detail"], "Permission required: Permission.USER_READ");
}

TEST(VocabularyRoutesTest, RolesPermissionsAndTheAuditLogGuard) {
  const CreatedUser viewer = new_user("vocab");
  EXPECT_EQ(body_of(viewer.client.get("/api/v1/auth/roles"))["data"],
            Json::array({"admin", "editor", "viewer"}));
  EXPECT_EQ(body_of(viewer.client.get("/api/v1/auth/permissions"))["data"].size(), 14u);
  EXPECT_EQ(body_of(viewer.client.get("/api/v1/auth/roles/viewer/permissions"))["data"],
            Json::array({"asset:read", "lineage:read", "task:read"}));
  EXPECT_EQ(viewer.client.get("/api/v1/auth/roles/owner/permissions")->status, 422);
  // Even these four user rights do not open the audit log, and the refusal's text differs from the
  // one that names a missing permission.
  admin().put(USERS + "/" + viewer.id,
              {{"custom_permissions", {"user:read", "user:update", "user:create", "user:delete"}}});
  const auto audit = viewer.client.get("/api/v1/auth/audit-log");
  EXPECT_EQ(audit->status, 403);
  EXPECT_EQ(body_of(audit)["detail"], "Operation not permitted");
}

}  // namespace
}  // namespace ostrel::server::api::routers::testing

namespace ostrel::server::api::routers::testing {
namespace {

// Records every log line of the loggers the access routes and the authentication core use.
TEST(PasswordSecrecyTest, NoPasswordReachesALogLine) {
  // Holds the last 500 lines; older ones would drop out unchecked. The mt sink locks, which
  // matters as three loggers write to this one.
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(500);
  const char* names[] = {"ostrel.server.api", "ostrel.server.auth", "ostrel.server.storage"};
  // Added at the back so that pop_back below removes this very sink; nothing in between may add
  // another.
  for (const char* name : names) logging_config::logger(name)->sinks().push_back(sink);
  // Unique text, so a hit in a log line or audit row can come only from the requests below.
  const std::string secret = unique("Secret-Pass-");
  const CreatedUser user = new_user("secrecy");
  const AccessClient boss = admin();
  // Create, reset, update and login each carry the secret; the last login has a wrong password and
  // takes the failure path.
  boss.post(USERS, {{"username", unique("secret")},
                    {"email", unique("sec") + "@example.com"},
                    {"password", secret}});
  boss.post(USERS + "/" + user.id + "/reset-password", {{"new_password", secret}});
  boss.put(USERS + "/" + user.id, {{"password", secret}});
  AccessClient().post("/api/v1/auth/login/json",
                      {{"username", user.username}, {"password", secret}});
  AccessClient().post("/api/v1/auth/login/json", {{"username", user.username}, {"password", "x"}});
  for (const char* name : names) logging_config::logger(name)->sinks().pop_back();
  for (const std::string& line : sink->last_formatted()) {
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  // Reads the database file itself, so the stored text is searched and not what the audit route
  // returns.
  SQLite::Database db((AccessEnvironment::data_dir() / "ostrel.db").string());
  SQLite::Statement rows(db, "SELECT COUNT(*) FROM audit_log WHERE details LIKE ?");
  rows.bind(1, "%" + secret + "%");
  rows.executeStep();
  EXPECT_EQ(rows.getColumn(0).getInt64(), 0);
}

}  // namespace
}  // namespace ostrel::server::api::routers::testing
