/*
 * Drives the login, account and favourites routes over HTTP against the server of
 * AccessEnvironment, and calls unquote directly. The tests share that server and its database, so
 * they create accounts with names of their own and compare audit counts before and after instead
 * of expecting fixed totals. Refusals come in two shapes: the login envelope carries a "code",
 * while request errors and token failures carry a "detail" and a matching HTTP status.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>

#include "ostrel/server/api/routers/auth/access_server.hpp"
#include "ostrel/server/api/routers/auth/unquote.hpp"

namespace ostrel::server::api::routers::testing {
namespace {

// Counts the audit records of an action by opening the server's database file directly, since the
// count should not depend on the route under test. The action is bound, but `where` is pasted into
// the SQL, so pass only conditions written in the tests.
std::int64_t audit_count(const std::string& action, const std::string& where = "1=1") {
  SQLite::Database db((AccessEnvironment::data_dir() / "ostrel.db").string());
  SQLite::Statement select(db, "SELECT COUNT(*) FROM audit_log WHERE action = ? AND " + where);
  select.bind(1, action);
  select.executeStep();
  return select.getColumn(0).getInt64();
}

TEST(LoginRoutesTest, FormAndJsonLoginsGiveABearerToken) {
  const CreatedUser user = new_user("login");
  httplib::Client form_client("127.0.0.1", AccessEnvironment::port());
  const Json form = body_of(form_client.Post(
      "/api/v1/auth/login", httplib::Params{{"username", user.username},
                                            {"password", "password-" + user.username},
                                            {"grant_type", "password"}}));
  EXPECT_EQ(form["success"], true);
  EXPECT_EQ(form["message"], "Login successful");
  EXPECT_EQ(form["data"]["token_type"], "bearer");
  // Decoding the token shows that it names the right account, not merely that some string came
  // back.
  const auto data =
      server::auth::core::decode_access_token(form["data"]["access_token"].get<std::string>());
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->user_id, user.id);

  const Json json = body_of(AccessClient().post(
      "/api/v1/auth/login/json",
      {{"username", user.username}, {"password", "password-" + user.username}}));
  EXPECT_EQ(json["code"], 0);

  // The multipart form is read the same way.
  httplib::MultipartFormDataItems items{{"username", user.username, "", ""},
                                        {"password", "password-" + user.username, "", ""}};
  EXPECT_EQ(body_of(form_client.Post("/api/v1/auth/login", items))["success"], true);
}

TEST(LoginRoutesTest, RefusedLoginsAnswerInTheEnvelopeAndAreAudited) {
  const CreatedUser user = new_user("refused");
  const std::int64_t before = audit_count("login_failed");
  const Json wrong = body_of(AccessClient().post(
      "/api/v1/auth/login/json", {{"username", user.username}, {"password", "nope-nope"}}));
  // Comparing the whole text also pins the order of the keys and the null "data".
  EXPECT_EQ(
      wrong.dump(),
      R"({"success":false,"code":401,"message":"Incorrect username or password","data":null})");
  const Json nobody = body_of(AccessClient().post(
      "/api/v1/auth/login/json", {{"username", unique("ghost")}, {"password", "x"}}));
  // An unknown name gets the same code as a wrong password.
  EXPECT_EQ(nobody["code"], 401);
  EXPECT_EQ(audit_count("login_failed"), before + 2);
  // The record keeps the attempted name in its details but leaves the user id null, even though
  // this account exists.
  EXPECT_EQ(
      audit_count("login_failed", "details LIKE '%" + user.username + "%' AND user_id IS NULL"), 1);
  // The attempted password must not reach the audit log.
  EXPECT_EQ(audit_count("login_failed", "details LIKE '%nope-nope%'"), 0);
}

// The form is checked before answer_login runs, so a malformed request leaves no "login_failed"
// record.
TEST(LoginRoutesTest, MalformedLoginRequestsAre422BeforeAnyAudit) {
  const std::int64_t before = audit_count("login_failed");
  httplib::Client client("127.0.0.1", AccessEnvironment::port());
  const auto grant = client.Post(
      "/api/v1/auth/login",
      httplib::Params{{"username", "admin"}, {"password", "x"}, {"grant_type", "code"}});
  EXPECT_EQ(grant->status, 422);
  // The location starts with "body" and then names the field.
  EXPECT_EQ(body_of(grant)["detail"][0]["loc"], Json::array({"body", "grant_type"}));
  const auto missing = client.Post("/api/v1/auth/login", httplib::Params{{"username", "admin"}});
  EXPECT_EQ(missing->status, 422);
  EXPECT_EQ(AccessClient().post("/api/v1/auth/login/json", {{"username", "admin"}})->status, 422);
  EXPECT_EQ(audit_count("login_failed"), before);
}

TEST(LoginRoutesTest, TokensThatDoNotHoldAreRefused) {
  const CreatedUser user = new_user("tokens");
  namespace core = server::auth::core;
  struct Case {
    std::string token;
    int status;
    const char* detail;
  };
  // The cases cover a string that is no token, one signed with another key, one that expired a
  // minute before it was made, and a well-signed one whose account does not exist. The last four
  // must give the same detail, so the reply does not tell which check failed.
  const Case cases[] = {
      {"", 401, "Not authenticated"},
      {"garbage", 401, "Could not validate credentials"},
      {core::create_access_token(Json{{"sub", user.id}}, std::nullopt, "another-key"), 401,
       "Could not validate credentials"},
      {core::create_access_token(Json{{"sub", user.id}}, std::chrono::seconds(-60)), 401,
       "Could not validate credentials"},
      {core::create_access_token(Json{{"sub", "no-such-user"}}), 401,
       "Could not validate credentials"},
  };
  // Every route but the two logins, one request each.
  const char* paths[] = {"/api/v1/auth/me",    "/api/v1/auth/me/favorites",
                         "/api/v1/auth/users", "/api/v1/auth/audit-log",
                         "/api/v1/auth/roles", "/api/v1/auth/assets",
                         "/api/v1/teams",      "/api/v1/teams/my"};
  for (const Case& c : cases) {
    for (const char* path : paths) {
      const auto res = AccessClient(c.token).get(path);
      EXPECT_EQ(res->status, c.status) << path;
      EXPECT_EQ(body_of(res)["detail"], c.detail) << path;
    }
  }
  // With a valid token the route answers 200, although "x" was never a favourite.
  EXPECT_EQ(AccessClient(user.client.token()).del("/api/v1/auth/me/favorites/x")->status, 200);
  // The writing routes refuse a caller without a token before they look at the body or the asset.
  EXPECT_EQ(AccessClient().post("/api/v1/teams", {{"name", "t"}})->status, 401);
  EXPECT_EQ(AccessClient().put("/api/v1/auth/assets/x", Json::object())->status, 401);
}

TEST(LoginRoutesTest, MeShowsTheAccountWithoutItsSecrets) {
  const CreatedUser user = new_user("me");
  const Json me = body_of(user.client.get("/api/v1/auth/me"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : me["data"].items()) keys.push_back(key);
  // The full list is compared, so a field newly added to the reply, a password hash for instance,
  // fails here.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"username", "email", "id", "role", "status", "avatar_url",
                                      "last_login_at", "created_at", "updated_at"}));
  EXPECT_EQ(me["data"]["username"], user.username);
  EXPECT_FALSE(me["data"]["last_login_at"].is_null());
}

TEST(FavoriteRoutesTest, FavouritesArePerUserNewestFirstAndDecodedOnceMore) {
  const CreatedUser first = new_user("fav");
  const CreatedUser second = new_user("fav");
  const std::string base = "/api/v1/auth/me/favorites/";
  // A favourite is of a catalogued asset the caller may read.
  EXPECT_EQ(first.client.post(base + "db/schema/a")->status, 404);
  // The same path that just gave 404 works once the asset is catalogued.
  for (const char* fqn : {"db/schema/a", "b/c", "odd%zz+plus"}) {
    admin().post("/api/v1/auth/assets",
                 {{"id", unique("fav-")}, {"type", "table"}, {"name", fqn}, {"fqn", fqn}});
  }
  EXPECT_EQ(body_of(first.client.post(base + "db/schema/a"))["message"], "Added to favorites");
  // Adding a favourite twice is no error and must leave a single entry, as the list below shows.
  first.client.post(base + "db/schema/a");
  first.client.post(base + "b%252Fc");  // the server decodes %25 to %, the route %2F to /
  // The server turns "%25" into "%", and the second decoding leaves "%zz" and "+" as they are.
  first.client.post(base + "odd%25zz+plus");
  EXPECT_EQ(body_of(first.client.get("/api/v1/auth/me/favorites"))["data"],
            Json::array({"odd%zz+plus", "b/c", "db/schema/a"}));
  EXPECT_EQ(body_of(second.client.get("/api/v1/auth/me/favorites"))["data"], Json::array());
  // Removing something that was never added succeeds too.
  EXPECT_EQ(body_of(first.client.del(base + "never"))["message"], "Removed from favorites");
  first.client.del(base + "db/schema/a");
  // Three favourites less the one removed leaves two, so "never" took nothing away.
  EXPECT_EQ(body_of(first.client.get("/api/v1/auth/me/favorites"))["data"].size(), 2u);
}

TEST(UnquoteTest, DecodesAsPythonDoes) {
  using auth::unquote;
  EXPECT_EQ(unquote("a%2Fb"), "a/b");
  EXPECT_EQ(unquote("100%"), "100%");
  // Neither "%" counts as an escape: "zz" is not hexadecimal and "%4" lacks its second digit.
  EXPECT_EQ(unquote("%zz%4"), "%zz%4");
  EXPECT_EQ(unquote("a+b"), "a+b");
  EXPECT_EQ(unquote("caf%C3%A9"), "caf\u00e9");
  // A lone 0xFF byte is not UTF-8, so it becomes the replacement character.
  EXPECT_EQ(unquote("%FF"), "\uFFFD");
}

TEST(MethodRoutesTest, OtherMethodsOnAKnownPathAre405) {
  const auto res = admin().client().Patch("/api/v1/auth/me", admin().headers(), "", "text/plain");
  EXPECT_EQ(res->status, 405);
  EXPECT_EQ(body_of(res)["detail"], "Method Not Allowed");
  // The path exists for POST only, so a GET is 405 and not 404.
  EXPECT_EQ(AccessClient().get("/api/v1/auth/login")->status, 405);
  EXPECT_EQ(AccessClient().put("/api/v1/teams/my/members", Json::object())->status, 405);
}

// Five failures of one name, known or not, make its next attempt wait (even with the right
// password); other names are not held up.
TEST(LoginRoutesTest, RepeatedFailuresOfOneNameWaitAndOthersDoNot) {
  const CreatedUser held = new_user("held");
  const CreatedUser free = new_user("free");
  const std::string ghost = unique("ghost");
  struct Attempt {
    std::string username;
    std::string password;
    std::int64_t code;
  };
  // Each refused attempt comes right after the name's fifth failure: the first wait is 1 s, and
  // a password check on a loaded machine can take that long.
  std::vector<Attempt> attempts;
  for (int i = 0; i < 5; ++i) attempts.push_back({held.username, "wrong-password", 401});
  // The right password comes after the fifth failure on purpose: a login that succeeded earlier
  // would make the throttle forget the name.
  attempts.push_back({held.username, "password-" + held.username, 429});
  for (int i = 0; i < 5; ++i) attempts.push_back({ghost, "wrong-password", 401});
  attempts.push_back({ghost, "wrong-password", 429});
  // By now ten failures have been recorded from this one address, since refused attempts are not
  // counted. The login succeeds only while the address throttle tolerates that many, plus those of
  // other tests.
  attempts.push_back({free.username, "password-" + free.username, 0});
  for (const Attempt& attempt : attempts) {
    const httplib::Result reply =
        AccessClient().post("/api/v1/auth/login/json",
                            {{"username", attempt.username}, {"password", attempt.password}});
    EXPECT_EQ(body_of(reply)["code"], attempt.code) << attempt.username;
    if (attempt.code == 429) {
      EXPECT_EQ(reply->status, 429);
      EXPECT_EQ(reply->get_header_value("Retry-After"), "1");
    }
  }
}

}  // namespace
}  // namespace ostrel::server::api::routers::testing
