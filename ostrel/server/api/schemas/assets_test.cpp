/*
 * Checks how asset records and the requests that change an asset are read and written. A test
 * feeds a JSON body to from_json, then looks at the resulting record, its written form, or the
 * field paths that failed_fields collects from a rejected body. The asset tests share one body
 * with just the required common fields, so defaults seen in the output were supplied by the
 * schema.
 */
#include "ostrel/server/api/schemas/assets.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"

namespace ostrel::server::api::schemas {
namespace {

using lineage::test_support::failed_fields;
using ::testing::ElementsAre;

// Holds the seven required asset fields; description, owner_id and tags are left out so that their
// defaults show.
Json common_fields() {
  return {{"id", "1"},         {"fqn", "db.s.t"},   {"name", "t"}, {"type", "table"},
          {"created_at", "c"}, {"updated_at", "u"}, {"version", 1}};
}

TEST(AssetOut, TagsDefaultToAnEmptyListAndOptionalFieldsToNull) {
  Json form = AssetOut::from_json(common_fields()).to_json();
  EXPECT_EQ(form["tags"], Json::array());
  EXPECT_TRUE(form["description"].is_null());
  EXPECT_TRUE(form["owner_id"].is_null());
  // Type texts are matched with their case: "table" reads, "TABLE" fails.
  Json upper = common_fields();
  upper["type"] = "TABLE";
  EXPECT_THAT(failed_fields([&] { AssetOut::from_json(upper); }), ElementsAre("type"));
}

TEST(TableAssetOut, DefaultsFollowTheCommonFields) {
  Json body = common_fields();
  body["database"] = "db";
  body["schema_name"] = "s";
  Json form = TableAssetOut::from_json(body).to_json();
  // Ten common fields plus five of the table's own; null optionals are written too, so they count.
  ASSERT_EQ(form.size(), 15u);
  // Keys sorted by name would start with created_at, so this pins the written order.
  EXPECT_EQ(form.begin().key(), "id");
  EXPECT_TRUE(form["row_count"].is_null());
  EXPECT_EQ(form["table_type"], "BASE TABLE");
  EXPECT_TRUE(form["ddl"].is_null());
  // Both missing fields are reported by one failure, as reading goes on after the first.
  EXPECT_THAT(failed_fields([] { TableAssetOut::from_json(common_fields()); }),
              ElementsAre("database", "schema_name"));
}

TEST(ColumnAssetOut, DefaultsFollowTheCommonFields) {
  Json body = common_fields();
  body["type"] = "column";
  body["table_fqn"] = "db.s.t";
  body["data_type"] = "INT";
  Json form = ColumnAssetOut::from_json(body).to_json();
  // Ten common fields plus the column's seven.
  ASSERT_EQ(form.size(), 17u);
  EXPECT_EQ(form["is_nullable"], true);
  EXPECT_EQ(form["is_primary_key"], false);
  EXPECT_EQ(form["is_foreign_key"], false);
  EXPECT_TRUE(form["default_value"].is_null());
  EXPECT_TRUE(form["foreign_key_to"].is_null());
}

TEST(SetAssetPermissionRequest, PermissionsAreValueTexts) {
  auto empty = SetAssetPermissionRequest::from_json({{"permissions", Json::array()}});
  EXPECT_TRUE(empty.permissions.empty());
  EXPECT_FALSE(empty.is_deny);
  auto read = SetAssetPermissionRequest::from_json(
      {{"permissions", {"asset:read", "lineage:analyze"}}, {"is_deny", true}});
  EXPECT_EQ(read.to_json(),
            Json::parse(R"({"permissions": ["asset:read", "lineage:analyze"], "is_deny": true})"));
  // Only the second entry is bad, and list positions count from 0, hence permissions.1.
  EXPECT_THAT(
      failed_fields([] {
        SetAssetPermissionRequest::from_json({{"permissions", {"asset:read", "ASSET_READ"}}});
      }),
      ElementsAre("permissions.1"));
  EXPECT_THAT(failed_fields([] { SetAssetPermissionRequest::from_json(Json::object()); }),
              ElementsAre("permissions"));
}

TEST(OwnershipRequests, RequireTheirOwner) {
  EXPECT_EQ(SetAssetOwnerRequest::from_json({{"owner_id", "u1"}}).owner_id, "u1");
  EXPECT_THAT(failed_fields([] {
                SetAssetOwnerRequest::from_json({{"owner_id", nullptr}});
              }),
              ElementsAre("owner_id"));
  // The key owner_id does not stand in for new_owner_id.
  EXPECT_THAT(failed_fields([] {
                TransferOwnershipRequest::from_json({{"owner_id", "u1"}});
              }),
              ElementsAre("new_owner_id"));
}

}  // namespace
}  // namespace ostrel::server::api::schemas
