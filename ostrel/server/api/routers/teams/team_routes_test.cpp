/*
 * Drives the team routes over HTTP with freshly created accounts and checks the JSON envelope's
 * code, message and data. Each test makes its own users and team, so tests do not depend on each
 * other's rows. Within a test the order of requests matters, since later expectations build on the
 * roles and assets left by earlier calls.
 */
#include <gtest/gtest.h>

#include "ostrel/server/api/routers/auth/access_server.hpp"

namespace ostrel::server::api::routers::testing {
namespace {

const std::string TEAMS = "/api/v1/teams";

// The default name is evaluated on each call, so teams made without a name do not share one.
// Returns the new team's id.
std::string new_team(const AccessClient& owner, const std::string& name = unique("team")) {
  return body_of(owner.post(TEAMS, {{"name", name}}))["data"]["id"];
}

// Returns the whole reply body, refusals included, so the same helper serves for setup and for
// expected failures.
Json add(const AccessClient& caller, const std::string& team, const std::string& user,
         const char* role = "member") {
  return body_of(caller.post(TEAMS + "/" + team + "/members", {{"userId", user}, {"role", role}}));
}

TEST(TeamRoutesTest, CreatedTeamHasItsCreatorAsOwnerWithAccountDetails) {
  const CreatedUser creator = new_user("creator");
  const Json team = body_of(creator.client.post(TEAMS, {{"name", unique("data")}}));
  EXPECT_EQ(team["message"], "Team created successfully");
  EXPECT_EQ(team["data"]["memberCount"], 1);
  EXPECT_EQ(team["data"]["ownerId"], creator.id);
  const Json& member = team["data"]["members"][0];
  EXPECT_EQ(member["role"], "owner");
  EXPECT_EQ(member["username"], creator.username);
  // The account's role, shown beside the team role: the creator is an owner in the team and still
  // a viewer on the server.
  EXPECT_EQ(member["userRole"], "viewer");

  // "/my" is the caller's list, never a team id.
  const Json mine = body_of(creator.client.get(TEAMS + "/my"));
  // Exactly one, because the account is new and has created only this team.
  ASSERT_EQ(mine["data"].size(), 1u);
  EXPECT_EQ(mine["data"][0]["id"], team["data"]["id"]);
  EXPECT_EQ(body_of(creator.client.get(TEAMS + "/nope"))["message"], "Team not found");
}

TEST(TeamRoutesTest, TeamRolesDecideUpdatesAndDeletion) {
  const CreatedUser owner = new_user("towner");
  const CreatedUser helper = new_user("thelper");
  const AccessClient boss = admin();
  const std::string team = new_team(owner.client);
  add(owner.client, team, helper.id, "admin");
  // A server administrator without a membership row has no say in the team; only team roles count
  // here.
  EXPECT_EQ(body_of(boss.put(TEAMS + "/" + team, {{"name", "x"}}))["message"],
            "Only the team owner or admin can update this team");
  EXPECT_EQ(body_of(helper.client.put(TEAMS + "/" + team, {{"name", "renamed"}}))["data"]["name"],
            "renamed");
  EXPECT_EQ(body_of(helper.client.del(TEAMS + "/" + team))["message"],
            "Only the team owner can delete this team");
  // The same outsider gets 404 and not 403 for an unknown team, which pins the order of the two
  // checks.
  EXPECT_EQ(body_of(boss.del(TEAMS + "/nope"))["code"], 404);
  EXPECT_EQ(body_of(owner.client.del(TEAMS + "/" + team))["message"], "Team deleted successfully");
  EXPECT_EQ(body_of(owner.client.get(TEAMS + "/" + team))["code"], 404);
}

// First tries the ways to strip the sole owner or overstep a role, then shows that the same step
// down works once there is a second owner.
TEST(TeamRoutesTest, ATeamAlwaysKeepsAnOwner) {
  const CreatedUser owner = new_user("sole");
  const CreatedUser helper = new_user("helper");
  const CreatedUser member = new_user("member");
  const std::string team = new_team(owner.client);
  add(owner.client, team, helper.id, "admin");
  add(owner.client, team, member.id);
  const std::string members = TEAMS + "/" + team + "/members/";
  struct Case {
    Json reply;
    int code;
    const char* message;
  };
  // The requests run while this array is filled, from top to bottom, before any expectation is
  // checked. All of them must be refused, so each row meets the same team: one owner, one admin,
  // one member. A row that succeeded would change the ground for those after it.
  const Case cases[] = {
      // An admin re-adding the sole owner as a plain member is a role change it may not make.
      {add(helper.client, team, owner.id), 403, "Only the team owner can change member roles"},
      {body_of(helper.client.del(members + owner.id)), 400,
       "Cannot remove the last owner. Assign another owner first."},
      {body_of(owner.client.put(members + owner.id, {{"role", "admin"}})), 400,
       "Cannot remove the last owner. Assign another owner first."},
      {add(owner.client, team, owner.id, "admin"), 400,
       "Cannot remove the last owner. Assign another owner first."},
      {body_of(owner.client.del(members + owner.id)), 400,
       "The owner cannot leave without assigning another owner first. Transfer ownership or "
       "delete the team."},
      {body_of(member.client.del(members + helper.id)), 403,
       "Only the team owner or admin can remove members"},
      {add(helper.client, team, member.id, "owner"), 403,
       "Only the team owner can assign the owner role"},
      {body_of(helper.client.put(members + member.id, {{"role", "admin"}})), 403,
       "Only the team owner can change member roles"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reply["code"], c.code) << c.reply.dump();
    EXPECT_EQ(c.reply["message"], c.message);
  }
  // Shows that the refused requests left no trace: still three members, with the original owner
  // first in the list.
  const Json roles = body_of(owner.client.get(TEAMS + "/" + team + "/members"));
  ASSERT_EQ(roles["data"].size(), 3u);
  EXPECT_EQ(roles["data"][0]["role"], "owner");
  EXPECT_EQ(roles["data"][0]["userId"], owner.id);

  // With a second owner the first may step down, and the team still has one.
  EXPECT_EQ(add(owner.client, team, member.id, "owner")["data"]["role"], "owner");
  // Now two owners exist, so another_owner_remains finds the second and the first may become an
  // admin.
  EXPECT_EQ(body_of(owner.client.put(members + owner.id, {{"role", "admin"}}))["success"], true);
  // The former owner is only an admin now, and deleting the team takes an owner.
  EXPECT_EQ(body_of(owner.client.del(TEAMS + "/" + team))["code"], 403);
  EXPECT_EQ(body_of(member.client.del(members + helper.id))["success"], true);
  // The repeated removal finds no row any more and reports that instead of success.
  EXPECT_EQ(body_of(member.client.del(members + helper.id))["message"], "Member not found in team");
}

TEST(TeamRoutesTest, AssetsAreAssignedByOwnersAndAdminsOnly) {
  const CreatedUser owner = new_user("assets");
  const CreatedUser outsider = new_user("outsider");
  const std::string team = new_team(owner.client);
  const std::string assets = TEAMS + "/" + team + "/assets";
  // "a.b" appears twice on purpose: three names go in, and two assets are counted below.
  const Json fqns{{"assetFqns", {"a.b", "c.d", "a.b"}}};
  EXPECT_EQ(body_of(outsider.client.post(assets, fqns))["message"],
            "Only the team owner or admin can manage assets");
  const Json assigned = body_of(owner.client.post(assets, fqns));
  EXPECT_EQ(assigned["data"]["assetCount"], 2);
  const Json removal{{"assetFqns", {"a.b", "never"}}};
  // From two assets "a.b" goes, leaving one; "never" was not assigned and is passed over without
  // an error.
  EXPECT_EQ(body_of(owner.client.del(assets, &removal))["data"]["assetCount"], 1);
  // An outsider may read the list though they could not change it. "c.d" is listed although the
  // test creates no asset of that name, so the list is not filtered for this caller.
  EXPECT_EQ(body_of(outsider.client.get(assets))["data"], Json::array({"c.d"}));
  // Checks the HTTP status itself rather than the envelope: a body without the required fields is
  // rejected with 422, even for the owner.
  EXPECT_EQ(owner.client.post(TEAMS + "/" + team + "/members", Json::object())->status, 422);
}

}  // namespace
}  // namespace ostrel::server::api::routers::testing
