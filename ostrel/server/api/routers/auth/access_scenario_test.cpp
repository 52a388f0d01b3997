/*
 * Plays one story over HTTP in which each step needs the ones before it. Ids taken from early
 * replies (the editor's, the administrator's) address later requests and pick this story's entries
 * out of the shared audit log. The order of the requests is under test as well, since the log is
 * compared as an exact sequence, so a request added, dropped or moved may change the expected
 * list.
 */
#include <gtest/gtest.h>

#include "ostrel/server/api/routers/auth/access_server.hpp"

namespace ostrel::server::api::routers::testing {
namespace {

// An administrator, an editor who owns an asset and a viewer with a grant on it, end to end;
// then the audit trail of all of it. (User names take at least three characters.)
constexpr const char* E1 = "e1-editor";

TEST(AccessScenarioTest, EditorOwnsDeniesAndIsDisabled) {
  const AccessClient boss = admin();
  // form_login gives an empty token when the login is refused; stopping here keeps the later steps
  // from running as an anonymous caller.
  ASSERT_FALSE(boss.token().empty());
  const Json e1 = body_of(boss.post("/api/v1/auth/users", {{"username", E1},
                                                           {"email", "e1@example.com"},
                                                           {"password", "e1-password"},
                                                           {"role", "editor"}}));
  ASSERT_EQ(e1["success"], true) << e1.dump();
  const std::string e1_id = e1["data"]["id"];
  // The one successful login as E1. A second would add another login_success to the audited
  // sequence.
  const AccessClient editor(form_login(E1, "e1-password"));
  // Refusals come in two shapes: here an HTTP 403 with a `detail`, further down a reply record
  // with success false and the code in its body.
  const auto refused = editor.get("/api/v1/auth/users");
  EXPECT_EQ(refused->status, 403);
  EXPECT_EQ(body_of(refused)["detail"], "Permission required: Permission.USER_READ");

  // Id and fqn differ on purpose: routes address the asset as "t", while the audit entries carry
  // "t-id" as their resource.
  ASSERT_EQ(body_of(editor.post("/api/v1/auth/assets", {{"id", "t-id"},
                                                        {"type", "table"},
                                                        {"name", "t"},
                                                        {"fqn", "t"},
                                                        {"owner_id", e1_id}}))["success"],
            true);
  const std::string admin_id = body_of(boss.get("/api/v1/auth/me"))["data"]["id"];
  // The reply is not looked at here; the refused delete below and the audit entry show that the
  // deny row took hold. It matches may_access_asset, where a row listing the permission is
  // consulted before the administrator role.
  editor.post("/api/v1/auth/assets/t/permissions?user_id=" + admin_id,
              {{"permissions", {"asset:delete"}}, {"is_deny", true}});
  EXPECT_EQ(
      body_of(boss.del("/api/v1/auth/assets/t")).dump(),
      R"({"success":false,"code":403,"message":"Only the asset owner or admin can delete this asset","data":null})");

  const CreatedUser viewer = new_user("viewer");
  editor.post("/api/v1/auth/assets/t/permissions?user_id=" + viewer.id,
              {{"permissions", {"asset:update"}}});
  // The viewer neither owns the asset nor administers, so the grant of asset:update alone carries
  // this. The body repeats the present owner because changing it takes more than that permission.
  const Json put =
      body_of(viewer.client.put("/api/v1/auth/assets/t", {{"id", "t-id"},
                                                          {"type", "table"},
                                                          {"name", "t"},
                                                          {"fqn", "t"},
                                                          {"owner_id", e1_id},
                                                          {"description", "by the viewer"}}));
  EXPECT_EQ(put["message"], "Asset updated successfully");
  EXPECT_EQ(put["data"]["description"], "by the viewer");

  EXPECT_EQ(body_of(boss.post("/api/v1/auth/users/" + e1_id + "/disable"))["data"]["status"],
            "disabled");
  // Disabling ended the editor's session.
  const auto stale = editor.get("/api/v1/auth/me");
  EXPECT_EQ(stale->status, 401);
  EXPECT_EQ(body_of(stale)["detail"], "Could not validate credentials");
  // The password is the right one, so the refusal can only come from the account's state.
  const Json login = body_of(AccessClient().post("/api/v1/auth/login/json",
                                                 {{"username", E1}, {"password", "e1-password"}}));
  EXPECT_EQ(login.dump(), R"({"success":false,"code":403,"message":"Inactive user","data":null})");

  // Newest first: the refused login, the disabling, the viewer's update, two grants, the
  // asset, e1's login, e1's creation.
  // The whole log, a page at a time: the other tests of the binary write to it too.
  Json log = Json::array();
  // Ends at the first empty page: 1500 entries are read as 1000, then 500, then none at skip=2000.
  for (int skip = 0;; skip += 1000) {
    const Json page =
        body_of(boss.get("/api/v1/auth/audit-log?limit=1000&skip=" + std::to_string(skip)))["data"];
    // A null `data` also counts as empty, so without this check an error reply would pass for the
    // end of the log.
    ASSERT_TRUE(page.is_array()) << page.dump();
    if (page.empty()) break;
    for (const Json& entry : page) log.push_back(entry);
  }
  std::vector<std::string> actions;
  for (const Json& entry : log) {
    // One test is not enough: the viewer's update is found by its resource, the editor's own acts
    // by user, the disabling by the account acted on, and the refused login by the name that was
    // tried.
    const bool about_e1 = entry["user_id"] == e1_id || entry["resource_id"] == e1_id ||
                          entry["resource_id"] == "t-id" ||
                          (entry["action"] == "login_failed" && entry["details"]["username"] == E1);
    if (about_e1) actions.push_back(entry["action"]);
  }
  // The refused user listing and the refused delete have no place here, so neither may leave an
  // entry that the filter above picks up.
  EXPECT_EQ(actions, (std::vector<std::string>{"login_failed", "user_disable", "asset_update",
                                               "asset_set_permission", "asset_set_permission",
                                               "asset_create", "login_success", "user_create"}));
  for (const Json& entry : log) {
    // Both grants share action and asset; only the target tells the administrator's deny row from
    // the viewer's grant.
    if (entry["action"] == "asset_set_permission" && entry["resource_id"] == "t-id" &&
        entry["details"]["target_user_id"] == admin_id) {
      EXPECT_EQ(entry["details"].dump(), R"({"fqn":"t","target_user_id":")" + admin_id +
                                             R"(","permissions":["asset:delete"],"is_deny":true})");
    }
    if (entry["action"] == "user_disable" && entry["resource_id"] == e1_id) {
      EXPECT_EQ(entry["details"], (Json{{"target_username", E1}}));
      EXPECT_EQ(entry["ip_address"], "127.0.0.1");
    }
  }
  // The last-login stamp is the successful login's, not the refused one's.
  const Json account = body_of(boss.get("/api/v1/auth/users/" + e1_id))["data"];
  EXPECT_FALSE(account["last_login_at"].is_null());
}

}  // namespace
}  // namespace ostrel::server::api::routers::testing
