/*
 * Exercises the store against a real database file in a temporary directory, with a clock the
 * tests move by hand. Most tests write a few snapshots through the fixture and compare the
 * returned details, lists, diffs or feed with exact values. Some also query the tables directly,
 * to see what was stored and what a failed write left behind.
 */
#include "ostrel/storage/snapshot_store/snapshot_store.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ostrel/storage/user_store/user_store_fixture.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

using ostrel::test_support::TempDir;

// The name repeats the FQN. The fields updated_at and version are included because comparisons
// must ignore them.
Json asset(const char* fqn, Json description = "d", const char* type = "table") {
  Json out = Json::object();
  out["fqn"] = fqn;
  out["type"] = type;
  out["name"] = fqn;
  out["description"] = std::move(description);
  out["tags"] = Json::array();
  out["updated_at"] = "2026-01-01T00:00:00+00:00";
  out["version"] = 1;
  return out;
}

// Members are built in declaration order, and store_ needs both path_ and clock_, so it has to
// stay last.
class SnapshotStoreTest : public ::testing::Test {
 protected:
  // Uses a connection of its own, so it sees only what the store has committed.
  std::int64_t count(const std::string& sql) {
    SQLite::Database db(path_);
    return db.execAndGet(sql).getInt64();
  }
  Json snapshot(const std::vector<Json>& assets, SnapshotOrigin origin = {}) {
    Json created = *store_.create_snapshot(assets, origin);
    // Moving one second on gives each snapshot a distinct time, which makes the newest-first order
    // of lists and feed predictable.
    clock_.advance_seconds(1);
    return created;
  }
  // Flattens each asset row to "fqn:changeType" in row order, so one comparison checks the kinds
  // as well as their order.
  static std::vector<std::string> change_types(const Json& detail) {
    std::vector<std::string> out;
    for (const Json& entry : detail["assets"]) {
      out.push_back(entry["fqn"].get<std::string>() + ":" + entry["changeType"].get<std::string>());
    }
    return out;
  }

  TempDir dir_;
  std::string path_ = testing::db_path_in(dir_);
  testing::ManualClock clock_;
  SnapshotStore store_{path_, {.clock = clock_.clock()}};
};

TEST_F(SnapshotStoreTest, FirstSnapshotCreatesEverythingAndTheSameListChangesNothing) {
  const Json first = snapshot({asset("a"), asset("b")}, {.datasource_id = "ds", .summary = "s"});
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.items()) keys.push_back(key);
  // The summary keeps its place among the snapshot fields although its text has been replaced by
  // counts; assets and changes are appended at the end.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "pipelineId", "pipelineRunId", "datasourceId",
                                            "version", "createdBy", "summary", "assetCount",
                                            "createdAt", "assets", "changes"}));
  EXPECT_EQ(first["version"], 1);
  EXPECT_EQ(first["assetCount"], 2);
  EXPECT_EQ(change_types(first), (std::vector<std::string>{"a:create", "b:create"}));
  EXPECT_EQ(json_dumps(first["summary"]),
            R"({"creates": 2, "updates": 0, "deletes": 0, "total": 2})");
  // A creation is recorded only on its asset row and yields no field changes.
  EXPECT_TRUE(first["changes"].empty());
  EXPECT_EQ(json_dumps(first["assets"][0]["data"]), json_dumps(asset("a")));

  Json bumped = asset("a");
  // Only the two ignored fields differ, so the asset has to stay "unchanged" in the second
  // snapshot.
  bumped["version"] = 7;
  bumped["updated_at"] = "later";
  const Json second = snapshot({bumped, asset("b")});
  EXPECT_EQ(second["version"], 2);
  EXPECT_EQ(change_types(second), (std::vector<std::string>{"a:unchanged", "b:unchanged"}));
  EXPECT_EQ(second["summary"]["total"], 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM snapshot_changes"), 0);
}

TEST_F(SnapshotStoreTest, FieldChangesAreRecordedByTheirPythonTextForms) {
  Json before = asset("t", "a");
  before["tags"] = Json::array({"x"});
  before["n"] = 1;
  before["m"] = 1;
  // Null before and absent afterwards compare as equal, so no row for this key is expected below.
  before["gone"] = nullptr;
  snapshot({before});
  Json after = asset("t", nullptr);
  after["tags"] = Json::array({"x", "y"});
  after["n"] = "1";  // same text form: no change
  after["m"] = 1.0;  // "1" against "1.0": a change
  after["extra"] = "new";
  const Json detail = snapshot({after});
  EXPECT_EQ(change_types(detail), (std::vector<std::string>{"t:update"}));
  std::vector<std::string> rows;
  for (const Json& change : detail["changes"]) rows.push_back(json_dumps(change));
  // Rows come sorted by field name, not in the key order of the asset, and the null description
  // stays null rather than turning into "None".
  EXPECT_EQ(rows, (std::vector<std::string>{
                      R"({"assetFqn": "t", "assetType": "table", "field": "description", )"
                      R"("oldValue": "a", "newValue": null})",
                      R"({"assetFqn": "t", "assetType": "table", "field": "extra", )"
                      R"("oldValue": null, "newValue": "new"})",
                      R"({"assetFqn": "t", "assetType": "table", "field": "m", )"
                      R"("oldValue": "1", "newValue": "1.0"})",
                      R"({"assetFqn": "t", "assetType": "table", "field": "tags", )"
                      R"("oldValue": "['x']", "newValue": "['x', 'y']"})",
                  }));
  EXPECT_EQ(detail["summary"]["updates"], 1);
}

TEST_F(SnapshotStoreTest, RemovalsAreRecordedOnceAndLeaveThePresentState) {
  snapshot({asset("keep"), asset("drop")});
  const Json second = snapshot({asset("keep")});
  EXPECT_EQ(change_types(second), (std::vector<std::string>{"keep:unchanged", "drop:delete"}));
  // assetCount covers the one asset passed in, while the summary's total of 2 also includes the
  // row kept for the removal.
  EXPECT_EQ(second["assetCount"], 1);
  EXPECT_EQ(second["assets"][1]["data"]["name"], "drop");
  EXPECT_EQ(json_dumps(second["summary"]),
            R"({"creates": 0, "updates": 0, "deletes": 1, "total": 2})");
  // The second snapshot has two asset rows, but the "delete" row does not count as present.
  EXPECT_EQ(store_.get_latest_asset_state().size(), 1u);

  // The removal is not reported again, since the state this list is compared with no longer holds
  // "drop".
  const Json third = snapshot({asset("keep")});
  EXPECT_EQ(change_types(third), (std::vector<std::string>{"keep:unchanged"}));
  // Coming back is a creation again.
  const Json fourth = snapshot({asset("keep"), asset("drop")});
  EXPECT_EQ(change_types(fourth), (std::vector<std::string>{"keep:unchanged", "drop:create"}));

  const std::vector<Json> feed = store_.get_recent_changes({.asset_fqn = "drop"});
  // Newest first: created again in version 4, removed in version 2, created in version 1. Version
  // 3 adds nothing for this asset.
  ASSERT_EQ(feed.size(), 3u);
  EXPECT_EQ(feed[0]["change_type"], "create");
  EXPECT_EQ(feed[1]["change_type"], "delete");
  EXPECT_EQ(feed[1]["version"], 2);
  EXPECT_TRUE(feed[1]["id"].is_null());
  EXPECT_EQ(feed[1]["field"], "");

  // A diff compares what each snapshot holds, whatever the rows of removals say.
  const Json diff =
      *store_.get_diff(second["id"].get<std::string>(), third["id"].get<std::string>());
  // The second snapshot has a "delete" row for "drop" and the third has no row at all, yet both
  // hold only "keep".
  EXPECT_TRUE(diff["changes"].empty());
  const Json back =
      *store_.get_diff(second["id"].get<std::string>(), fourth["id"].get<std::string>());
  ASSERT_EQ(back["changes"].size(), 1u);
  EXPECT_EQ(back["changes"][0]["type"], "create");
}

TEST_F(SnapshotStoreTest, AFailedSnapshotLeavesNothingAndUsesNoVersion) {
  snapshot({asset("a")});
  Json nameless = asset("b");
  // A null name binds NULL to a NOT NULL column. The asset "c" is inserted before this one fails,
  // so the test also shows that earlier rows are rolled back.
  nameless["name"] = nullptr;
  EXPECT_THROW(store_.create_snapshot({asset("c"), nameless}), SQLite::Exception);
  // The same FQN twice in one list violates the primary key over snapshot and FQN.
  EXPECT_THROW(store_.create_snapshot({asset("c"), asset("c")}), SQLite::Exception);
  // An asset that is an array instead of an object raises WrongType, not a database error.
  EXPECT_THROW(store_.create_snapshot({Json::array()}), WrongType);
  EXPECT_EQ(count("SELECT COUNT(*) FROM metadata_snapshots"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM snapshot_assets"), 1);
  // Versions come from the highest one stored, so three failed attempts leave no gap and the next
  // snapshot is 2.
  EXPECT_EQ(snapshot({asset("a")})["version"], 2);
}

TEST_F(SnapshotStoreTest, TypesAndNonFiniteNumbersAsStored) {
  Json untyped = Json::object();
  untyped["fqn"] = "u";
  untyped["name"] = "u";
  untyped["score"] = std::numeric_limits<double>::quiet_NaN();
  Json null_type = asset("n");
  null_type["type"] = nullptr;
  const Json first = snapshot({untyped, null_type});
  // A missing type and a null type are stored differently: "unknown" for the first and Python's
  // "None" for the second.
  EXPECT_EQ(first["assets"][0]["type"], "unknown");
  EXPECT_EQ(first["assets"][1]["type"], "None");
  EXPECT_TRUE(std::isnan(first["assets"][0]["data"]["score"].get<double>()));
  {
    // Reads the raw column to pin down the NaN token, which standard JSON does not have but
    // json_loads accepts on the way back.
    SQLite::Database db(path_);
    EXPECT_EQ(
        db.execAndGet("SELECT asset_data FROM snapshot_assets WHERE asset_fqn = 'u'").getString(),
        R"({"fqn": "u", "name": "u", "score": NaN})");
  }
  untyped["score"] = 1.5;
  const Json second = snapshot({untyped, null_type});
  ASSERT_EQ(second["changes"].size(), 1u);
  // A change row takes its type from compute_changes, not from stored_type, so a missing type does
  // not appear as "unknown" here.
  EXPECT_EQ(second["changes"][0]["assetType"], "");
  EXPECT_EQ(second["changes"][0]["oldValue"], "nan");
}

// Between the two snapshots "a" changes its description, "born" appears and "gone" disappears, so
// each kind of entry occurs once.
TEST_F(SnapshotStoreTest, DiffEitherWay) {
  const Json one = snapshot({asset("a", "old"), asset("gone")});
  const Json two = snapshot({asset("a", "new"), asset("born", "x", "view")});
  const std::string from = one["id"], to = two["id"];
  const Json diff = *store_.get_diff(from, to);
  EXPECT_EQ(json_dumps(diff["summary"]),
            R"({"creates": 1, "updates": 1, "deletes": 1, "total": 3})");
  const Json& changes = diff["changes"];
  // The first two entries follow the asset order of the later snapshot, and the removal comes
  // last.
  EXPECT_EQ(changes[0]["type"], "update");
  EXPECT_EQ(changes[0]["oldValue"], "old");
  EXPECT_EQ(changes[1]["type"], "create");
  EXPECT_EQ(changes[1]["assetType"], "view");
  // Creations and removals carry the asset's whole data, whereas the update above carries the text
  // of a single field.
  EXPECT_EQ(changes[1]["newValue"]["fqn"], "born");
  EXPECT_EQ(changes[2]["type"], "delete");
  EXPECT_EQ(changes[2]["oldValue"]["fqn"], "gone");

  // Swapping the ids swaps the roles: "gone" becomes the creation, "born" the removal, and the old
  // description is now the new value.
  const Json reverse = *store_.get_diff(to, from);
  EXPECT_EQ(reverse["changes"][0]["newValue"], "old");
  EXPECT_EQ(reverse["changes"][1]["type"], "create");
  EXPECT_EQ(reverse["changes"][1]["assetFqn"], "gone");
  EXPECT_EQ(reverse["changes"][2]["type"], "delete");
  EXPECT_EQ(reverse["changes"][2]["oldValue"]["fqn"], "born");

  EXPECT_TRUE(store_.get_diff(from, from)->at("changes").empty());
  // One unknown id on either side is enough to give no diff at all.
  EXPECT_FALSE(store_.get_diff(from, "nope").has_value());
  EXPECT_FALSE(store_.get_diff("nope", to).has_value());
}

TEST_F(SnapshotStoreTest, ListsAndFeedFilterAndPage) {
  snapshot({asset("a")}, {.pipeline_id = "p1", .datasource_id = "ds1", .summary = "first"});
  snapshot({asset("a", "changed"), asset("c", "x", "column")},
           {.pipeline_id = "p2", .datasource_id = "ds2", .summary = "second"});
  const auto versions = [&](const SnapshotQuery& query) {
    std::vector<std::int64_t> out;
    for (const Json& s : store_.list_snapshots(query)) out.push_back(s["version"]);
    return out;
  };
  EXPECT_EQ(versions({}), (std::vector<std::int64_t>{2, 1}));
  // Empty filter strings act like unset ones; otherwise they would match neither snapshot.
  EXPECT_EQ(versions({.datasource_id = "", .pipeline_id = ""}), (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(versions({.pipeline_id = "p1"}), (std::vector<std::int64_t>{1}));
  // A limit of 0 really returns nothing; only a negative limit lifts the bound.
  EXPECT_TRUE(versions({.limit = 0}).empty());
  EXPECT_EQ(store_.list_snapshots()[0]["summary"], "second");

  const std::vector<Json> feed = store_.get_recent_changes();
  ASSERT_EQ(feed.size(), 3u);  // the second's update and creation, then the first's creation
  EXPECT_EQ(feed[0]["summary"], "second");
  EXPECT_EQ(feed[2]["summary"], "first");
  std::vector<std::string> keys;
  for (const auto& [key, value] : feed[0].items()) keys.push_back(key);
  // Feed events use the column names as keys, unlike the camel case of snapshot objects, and this
  // order is part of what is checked.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "snapshot_id", "asset_fqn", "asset_type", "field",
                                      "old_value", "new_value", "version", "summary", "created_at",
                                      "pipeline_id", "datasource_id", "change_type"}));
  const std::vector<Json> updates =
      store_.get_recent_changes({.asset_type = "table", .asset_fqn = "a"});
  ASSERT_EQ(updates.size(), 2u);
  // One of the two is the field update, which has an integer id; the other is the creation from
  // the first snapshot, whose id is null.
  EXPECT_TRUE(updates[0]["id"].is_number_integer() || updates[1]["id"].is_number_integer());
  // Skipping the two events of the second snapshot leaves the creation from the first.
  EXPECT_EQ(store_.get_recent_changes({.limit = 1, .skip = 2}).at(0)["summary"], "first");
  EXPECT_EQ(store_.get_recent_changes({.asset_type = ""}).size(), 3u);
  // An empty list is a valid snapshot that removes both present assets, so its total of 2 consists
  // of "delete" rows alone.
  const Json empty = snapshot({});
  EXPECT_EQ(json_dumps(empty["summary"]),
            R"({"creates": 0, "updates": 0, "deletes": 2, "total": 2})");
  EXPECT_FALSE(store_.get_snapshot("nope").has_value());
}

}  // namespace
}  // namespace ostrel::storage
