/*
 * Checks the reply envelope for its kinds of data: none, any JSON value, a list of texts, one
 * record and a list of records. The later tests show that the template argument decides what is
 * written. A derived asset loses its extra fields, and a plain store record is cut and filled to
 * match the declared type. Failure paths start with data, followed by the list position where
 * there is one.
 */
#include "ostrel/server/api/schemas/envelope.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"
#include "ostrel/server/api/schemas/assets.hpp"
#include "ostrel/server/api/schemas/teams.hpp"

namespace ostrel::server::api::schemas {
namespace {

using lineage::test_support::failed_fields;
using ::testing::ElementsAre;

TEST(ApiResponse, DefaultsAndErrorVariant) {
  // With no argument the envelope is over Json; its unset data is written as null.
  EXPECT_EQ(ApiResponse<>{}.to_json(),
            Json::parse(R"({"success": true, "code": 0, "message": "", "data": null})"));
  EXPECT_EQ(ErrorResponse{.message = "boom"}.to_json(),
            Json::parse(R"({"success": false, "code": 1, "message": "boom", "data": null})"));
  EXPECT_EQ(ApiResponse<NoData>{.message = "ok"}.to_json()["data"], nullptr);
}

TEST(ApiResponse, ErrorVariantNeedsAMessageAndNoData) {
  EXPECT_THAT(failed_fields([] { ErrorResponse::from_json(Json::object()); }),
              ElementsAre("message"));
  EXPECT_THAT(failed_fields([] {
                ErrorResponse::from_json({{"message", "m"}, {"data", 1}});
              }),
              ElementsAre("data"));
  // An empty object is still a value, so it is refused where only null fits.
  EXPECT_THAT(failed_fields([] {
                ApiResponse<NoData>::from_json({{"data", Json::object()}});
              }),
              ElementsAre("data"));
}

TEST(ApiResponse, ListOfTextsIsCheckedElementwise) {
  auto names = ApiResponse<std::vector<std::string>>::from_json({{"data", {"a", "b"}}});
  EXPECT_EQ(names.to_json()["data"], Json::parse(R"(["a", "b"])"));
  // The number 2 is not turned into text; the path names its position, counted from 0.
  EXPECT_THAT(failed_fields([] {
                ApiResponse<std::vector<std::string>>::from_json({{"data", {"a", 2}}});
              }),
              ElementsAre("data.1"));
}

TEST(ApiResponse, UntypedDataIsWrittenUnchanged) {
  Json data = Json::parse(R"({"z": [1, {"b": null}], "a": "x"})");
  auto reply = ApiResponse<>::from_json({{"data", data}});
  // Comparing the dumped text pins key order as well: z stays ahead of a, and the nested null
  // survives.
  EXPECT_EQ(reply.to_json()["data"].dump(), data.dump());
}

// Builds the struct directly, without the reader. Designated initializers must follow the order in
// which AssetOut declares its members; description, owner_id and tags keep their defaults.
AssetOut common_fields() {
  return {.id = "1",
          .fqn = "db.s.t",
          .name = "t",
          .type = catalog::AssetType::TABLE,
          .created_at = "2024-01-01T00:00:00",
          .updated_at = "2024-01-02T00:00:00",
          .version = 2};
}

TEST(ApiResponse, DerivedAssetIsWrittenAsTheDeclaredRecord) {
  // The braces fill the AssetOut base of the table; the table's own members start from their
  // defaults.
  TableAssetOut table{common_fields()};
  table.database = "db";
  table.schema_name = "s";
  table.ddl = "CREATE TABLE t (a INT)";
  EXPECT_EQ(table.to_json().size(), 15u);

  // Assigning the table to data of type AssetOut copies only its base part, so the 15 fields seen
  // above shrink to the ten common ones. The envelope never sees the ddl.
  ApiResponse<AssetOut> one{.data = table};
  EXPECT_EQ(one.to_json()["data"], common_fields().to_json());
  // The same cut happens for list elements, since the vector stores AssetOut by value.
  ApiResponse<std::vector<AssetOut>> many{.data = std::vector<AssetOut>{table, common_fields()}};
  EXPECT_EQ(many.to_json()["data"][0].size(), 10u);
  EXPECT_FALSE(many.to_json()["data"][0].contains("ddl"));
}

// Routes hand plain store records to the envelope: undeclared keys drop, absent optional fields
// take their defaults, and a missing required field fails (the request then ends with 500).
TEST(ApiResponse, StoreRecordsAreShapedByTheDeclaredType) {
  // Has one undeclared key, secret, and omits members and icon, whose defaults are checked below.
  Json team = {{"id", "t1"},    {"name", "core"},      {"ownerId", "u1"},
               {"secret", "x"}, {"createdAt", "then"}, {"updatedAt", "now"}};
  auto reply = ApiResponse<TeamOut>::from_json({{"data", team}});
  Json data = reply.to_json()["data"];
  EXPECT_FALSE(data.contains("secret"));
  EXPECT_EQ(data["members"], Json::array());
  EXPECT_EQ(data["icon"], "\U0001F465");

  // Removes a required field from the same record, so the two reads below can fail for this reason
  // alone.
  team.erase("ownerId");
  EXPECT_THAT(failed_fields([&] {
                ApiResponse<TeamOut>::from_json({{"data", team}});
              }),
              ElementsAre("data.ownerId"));
  // As a list element the record adds its position to the path: data.ownerId becomes
  // data.0.ownerId.
  EXPECT_THAT(failed_fields([&] {
                ApiResponse<std::vector<TeamOut>>::from_json({{"data", Json::array({team})}});
              }),
              ElementsAre("data.0.ownerId"));
}

}  // namespace
}  // namespace ostrel::server::api::schemas
