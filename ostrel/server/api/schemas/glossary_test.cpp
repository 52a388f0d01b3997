/*
 * Checks which JSON bodies the glossary records accept and what they write back, by running small
 * bodies through from_json and to_json. Accepted bodies are judged by the typed fields or the
 * written JSON, so defaults and nulls are pinned along with the given values. Refused bodies go
 * through failed_fields, which yields the dotted paths of the failed fields. ElementsAre compares
 * those paths in order, so the order in which failures are reported is part of what is tested.
 */
#include "ostrel/server/api/schemas/glossary.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"

namespace ostrel::server::api::schemas {
namespace {

using lineage::test_support::failed_fields;
using ::testing::ElementsAre;

// Fills just the required fields, plus children, so the icon, tag and null parentId checked on a
// leaf can only come from the defaults.
Json term(const std::string& id, Json children = Json::array()) {
  return {{"id", id},         {"name", id},       {"fqn", id},
          {"createdAt", "c"}, {"updatedAt", "u"}, {"children", std::move(children)}};
}

TEST(GlossaryTermOut, ThreeLevelsNestAndLeavesCarryEmptyChildren) {
  auto root = GlossaryTermOut::from_json(term("a", {term("b", {term("c")})}));
  Json form = root.to_json();
  const Json& leaf = form["children"][0]["children"][0];
  EXPECT_EQ(leaf["id"], "c");
  EXPECT_EQ(leaf["children"], Json::array());
  EXPECT_EQ(leaf["icon"], "\U0001F4DD");
  EXPECT_EQ(leaf["tag"], "Business");
  EXPECT_TRUE(leaf["parentId"].is_null());
  // The innermost object has nothing but an id. Its four other required fields must be reported
  // together, each path carrying the index in both enclosing children lists.
  EXPECT_THAT(failed_fields([] {
                Json broken = term("a", {term("b", {{{"id", "c"}}})});
                GlossaryTermOut::from_json(broken);
              }),
              ElementsAre("children.0.children.0.name", "children.0.children.0.fqn",
                          "children.0.children.0.createdAt", "children.0.children.0.updatedAt"));
}

TEST(GlossaryTermUpdate, EmptyBodyIsAllNullAndClearParentReads) {
  auto none = GlossaryTermUpdate::from_json(Json::object());
  EXPECT_EQ(none.to_json(), Json::parse(R"({"name": null, "description": null, "fqn": null,
      "icon": null, "tag": null, "synonyms": null, "examples": null, "parentId": null,
      "clearParent": false})"));
  auto clear = GlossaryTermUpdate::from_json({{"clearParent", true}, {"parentId", "p"}});
  EXPECT_TRUE(clear.clearParent);
  EXPECT_EQ(clear.parentId, "p");
  // clearParent is a plain bool with a default: it may be left out, but null is refused, unlike in
  // the optional fields.
  EXPECT_THAT(failed_fields([] {
                GlossaryTermUpdate::from_json({{"clearParent", nullptr}});
              }),
              ElementsAre("clearParent"));
  // The list is checked element by element: "a" at index 0 passes, the number at index 1 fails.
  EXPECT_THAT(failed_fields([] {
                GlossaryTermUpdate::from_json({{"synonyms", {"a", 1}}});
              }),
              ElementsAre("synonyms.1"));
}

TEST(GlossaryRequests, DefaultsAndRequiredFields) {
  auto create = GlossaryTermCreate::from_json({{"name", "Revenue"}});
  EXPECT_FALSE(create.fqn.has_value());
  EXPECT_TRUE(create.synonyms.empty());
  EXPECT_EQ(GlossaryAssetRelateRequest::from_json(Json::object()).to_json(),
            Json::parse(R"({"assetFqns": []})"));
  EXPECT_THAT(failed_fields([] { GlossaryFavoriteRequest::from_json(Json::object()); }),
              ElementsAre("termId"));
  EXPECT_EQ(GlossaryStatsOut{}.to_json(),
            Json::parse(R"({"totalTerms": 0, "totalTags": 0, "termsWithChildren": 0})"));
}

}  // namespace
}  // namespace ostrel::server::api::schemas
