// The metadata-snapshot routes over HTTP with the real stores.
#include "ostrel/server/api/routers/snapshots/snapshots.hpp"

#include "ostrel/server/api/routers/ingestion_support/testing/ingestion_server.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::routers::snapshots {
namespace {

// Mounts this module's router alone, so requests in these tests reach no other routes from the
// override.
class SnapshotRoutes : public ingestion_support::testing::IngestionServer {
 protected:
  std::vector<routing::Router> routers() override { return {snapshots::router()}; }
};

// Takes a snapshot, edits one asset, takes a second one limited to a data source, and expects the
// comparison to show the edit. The refusals for unknown ids, a bad limit and an unknown source
// follow.
TEST_F(SnapshotRoutes, ManualSnapshotsReadAndCompare) {
  catalog::TableAsset table;
  // A random part in the FQN keeps this asset apart from others already in the stores.
  table.fqn = "snap::" + uuid4().substr(0, 8) + ".t";
  table.id = table.fqn;
  table.name = "t";
  table.database = "snap";
  storage::get_asset_store().upsert_asset(table);

  Json first = body(call("POST", "/api/v1/metadata-snapshots", viewer_));
  ASSERT_EQ(first["message"], "Snapshot created successfully") << first;
  const std::string first_id = first["data"]["id"];
  EXPECT_EQ(first["data"]["createdBy"], viewer_.id);
  EXPECT_TRUE(first["data"]["pipelineId"].is_null());
  const auto count = storage::get_asset_store().get_asset_count();
  Json listed = body(call("GET", "/api/v1/metadata-snapshots?limit=1", viewer_));
  // The default summary counts what the viewer could read, so this holds only while the viewer may
  // read the whole catalog. It also expects the newest snapshot to be listed first.
  EXPECT_EQ(listed["data"][0]["summary"], "Manual snapshot — " + std::to_string(count) + " assets");

  // The source must cover the table's FQN. If it did not, the second snapshot would carry the
  // table over from the first, without the new description, and the comparison would miss the
  // edit.
  storage::get_datasource_store().create_datasource(
      {.datasource_id = "ds1", .name = "snap", .database = "snap"});
  table.description = "now described";
  storage::get_asset_store().upsert_asset(table);
  Json second = body(
      call("POST", "/api/v1/metadata-snapshots?summary=after%20edit&datasource_id=ds1", viewer_));
  const std::string second_id = second["data"]["id"];
  // Versions are compared with each other, not with fixed numbers, since earlier snapshots may
  // exist.
  EXPECT_EQ(second["data"]["version"], first["data"]["version"].get<int>() + 1);
  EXPECT_EQ(second["data"]["datasourceId"], "ds1");

  Json diff =
      body(call("GET", "/api/v1/metadata-snapshots/" + first_id + "/diff/" + second_id, viewer_));
  ASSERT_EQ(diff["success"], true);
  bool described = false;
  // Searches all changes, because the position of the edit in the list is not part of what is
  // tested.
  for (const Json& change : diff["data"]["changes"]) {
    described = described || (change["assetFqn"] == table.fqn && change["field"] == "description");
  }
  EXPECT_TRUE(described) << diff;

  Json missing = body(call("GET", "/api/v1/metadata-snapshots/nope", viewer_));
  EXPECT_EQ(missing["code"], 404);
  EXPECT_EQ(missing["message"], "Snapshot not found");
  missing = body(call("GET", "/api/v1/metadata-snapshots/nope/diff/" + second_id, viewer_));
  EXPECT_EQ(missing["message"], "One or both snapshots not found");
  // The first snapshot named no source, so filtering by ds1 leaves only the second.
  EXPECT_EQ(
      body(call("GET", "/api/v1/metadata-snapshots?datasource_id=ds1", viewer_))["data"].size(),
      1u);
  // A query failure shows in the HTTP status itself, whereas the checks for unknown ids read the
  // code inside the body.
  EXPECT_EQ(call("GET", "/api/v1/metadata-snapshots?limit=many", viewer_)->status, 422);
  // A snapshot of a source that is not there is refused.
  EXPECT_EQ(body(call("POST", "/api/v1/metadata-snapshots?datasource_id=ds2", viewer_))["code"],
            404);
}

// Thirty is the default limit, so the test needs the setting left unset. The quota lives as long
// as the process, so snapshots made earlier under the same user id would count as well.
TEST_F(SnapshotRoutes, OneUserMakesAtMostThirtyAnHour) {
  for (int made = 0; made < 30; ++made) {
    ASSERT_EQ(body(call("POST", "/api/v1/metadata-snapshots", admin_))["success"], true) << made;
  }
  const auto refused = call("POST", "/api/v1/metadata-snapshots", admin_);
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(body(refused)["detail"], "Too many snapshots made in the last hour; try again later");
  // An hour is 3600 seconds; the bound of 3000 leaves about ten minutes for the thirty calls
  // before it.
  EXPECT_GT(std::stoi(refused->get_header_value("Retry-After")), 3000);
  // Another user's are counted apart.
  EXPECT_EQ(body(call("POST", "/api/v1/metadata-snapshots", editor_))["success"], true);
}

}  // namespace
}  // namespace ostrel::server::api::routers::snapshots
