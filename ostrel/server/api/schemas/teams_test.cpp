/*
 * Checks the team records: defaults, ignored keys, refusals and the nesting of members in a team.
 * Bodies are passed to from_json and judged by the resulting fields, the written JSON or the paths
 * of the failed fields.
 */
#include "ostrel/server/api/schemas/teams.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"

namespace ostrel::server::api::schemas {
namespace {

using lineage::test_support::failed_fields;
using ::testing::ElementsAre;

TEST(TeamRequests, DefaultsOfCreateAndMemberAdd) {
  EXPECT_EQ(TeamCreate::from_json({{"name", "core"}}).to_json(),
            Json::parse(R"({"name": "core", "description": "", "icon": "\ud83d\udc65",
                            "color": "#3b82f6"})"));
  EXPECT_EQ(TeamMemberAdd::from_json({{"userId", "u"}}).role, "member");
}

TEST(TeamRequests, UpdateIgnoresUndeclaredKeys) {
  // ownerId is not a field of the update: it neither fails the request nor shows up in the written
  // form.
  Json form = TeamUpdate::from_json({{"ownerId", "u9"}, {"color", "#000"}}).to_json();
  EXPECT_EQ(form, Json::parse(R"({"name": null, "description": null, "icon": null,
                                  "color": "#000"})"));
}

TEST(TeamRequests, RequiredFieldsAreRefusedWhenMissing) {
  EXPECT_THAT(failed_fields([] { TeamMemberUpdate::from_json(Json::object()); }),
              ElementsAre("role"));
  EXPECT_THAT(failed_fields([] {
                TeamMemberAdd::from_json({{"role", "owner"}});
              }),
              ElementsAre("userId"));
  EXPECT_EQ(TeamAssetAssignRequest::from_json({{"assetFqns", {"a.b"}}}).assetFqns,
            std::vector<std::string>{"a.b"});
}

TEST(TeamOut, MembersNestAsWholeRecords) {
  Json team = Json::parse(R"({"id": "t", "name": "n", "ownerId": "o", "memberCount": 1,
      "createdAt": "c", "updatedAt": "u",
      "members": [{"teamId": "t", "userId": "o", "role": "owner", "joinedAt": "j", "extra": 1}]})");
  Json form = TeamOut::from_json(team).to_json();
  const Json& member = form["members"][0];
  EXPECT_FALSE(member.contains("extra"));
  EXPECT_EQ(member["status"], "active");
  EXPECT_TRUE(member["avatarUrl"].is_null());
  // The input member has four declared keys and one undeclared. The output has ten, one for each
  // field of TeamMemberOut, so a new member field must raise this number.
  EXPECT_EQ(member.size(), 10u);
  // The same team was accepted above, so the missing joinedAt is the sole cause of the failure.
  team["members"][0].erase("joinedAt");
  EXPECT_THAT(failed_fields([&] { TeamOut::from_json(team); }), ElementsAre("members.0.joinedAt"));
}

}  // namespace
}  // namespace ostrel::server::api::schemas
