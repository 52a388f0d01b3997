/*
 * Checks how AssetStore maps records to rows of the assets table and back. Some tests write
 * through the store and then inspect the result with plain SQL. Others insert rows by hand,
 * including ones the store would not write itself, and read them through the store. The direct
 * connections rely on the store's constructor having created the tables, and each test starts on
 * an empty file because gtest builds a new fixture, with its own directory, per test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/asset_store/asset_test_records.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

using namespace testing;
using ::testing::ElementsAre;

class AssetRows : public ::testing::Test {
 protected:
  std::string path() const { return (dir_.path() / "ostrel_assets.db").string(); }
  AssetStore& store() { return store_; }

  // Bypasses the store to show the stored text itself. A missing row also gives nullopt, so a
  // false result does not by itself prove that the asset was written.
  std::optional<std::string> raw_type_data(const std::string& fqn) const {
    SQLite::Database db(path());
    SQLite::Statement query(db, "SELECT type_data FROM assets WHERE fqn = ?");
    query.bind(1, fqn);
    if (!query.executeStep()) return std::nullopt;
    return optional_text(query.getColumn(0));
  }

  // Must stay above store_: members are initialised in declaration order, and the initialiser of
  // store_ calls path(), which reads dir_.
  ostrel::test_support::TempDir dir_;
  AssetStore store_{path()};
};

// The store stamps updated_at at the moment of the write, so it differs from the source record and
// has to go from both sides of a comparison.
Json without_write_time(Json fields) {
  fields.erase("updated_at");
  return fields;
}

TEST_F(AssetRows, EveryKindReadsBackAsItsClassWithItsFields) {
  for (const AssetPtr& asset : one_of_each_kind()) {
    const AssetPtr stored = store().create_asset(*asset);
    // Fatal on null, because the lines after it dereference the result.
    ASSERT_TRUE(stored) << asset->fqn;
    EXPECT_EQ(stored->asset_class(), asset->asset_class()) << asset->fqn;
    Json expected = without_write_time(asset->to_json());
    // Columns of table-shaped records reach readers only as column assets of their own.
    if (expected.contains("columns") && derives_from(asset->asset_class(), AssetClass::TABLE)) {
      // The key stays, with an empty array, so the comparison still demands that the field is
      // present.
      expected["columns"] = Json::array();
    }
    EXPECT_EQ(without_write_time(stored->to_json()), expected) << asset->fqn;
  }
  // Counts the rows of the entire file, so a create that also wrote rows for nested columns would
  // show up here.
  EXPECT_EQ(store().get_asset_count(), 19);
}

TEST_F(AssetRows, TypeDataHoldsEveryOwnFieldWithBlankSeparatedTimes) {
  auto assets = one_of_each_kind();
  for (const AssetPtr& asset : assets) store().create_asset(*asset);
  EXPECT_FALSE(raw_type_data("db"));
  EXPECT_FALSE(raw_type_data("bi.sales_board"));
  const Json package = Json::parse(*raw_type_data("db.sales.pkg"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : package.items()) keys.push_back(key);
  // ElementsAre is ordered and this order is not alphabetical, so the test pins the sequence in
  // which fields are written as well as their names.
  EXPECT_THAT(keys, ElementsAre("database", "schema_name", "header", "is_valid", "procedures",
                                "functions"));
  const Json& inner = package["procedures"][0];
  // Times inside type_data have a blank between date and time, while the updated_at column of the
  // row uses "T". The fraction is absent here and has six digits in the view's value below.
  EXPECT_EQ(inner["created_at"], "2025-06-07 08:09:10+00:00");
  EXPECT_EQ(inner["parameters"][0]["mode"], "INOUT");
  // Compared as raw text, which also pins the blank after each colon; parsing would hide it.
  const std::string view = *raw_type_data("db.sales.mv_orders");
  EXPECT_THAT(view,
              ::testing::HasSubstr("\"last_refresh_date\": \"2025-02-03 04:05:06.000007+00:00\""));
  // An unset optional field is written as null, not left out.
  EXPECT_THAT(view, ::testing::HasSubstr("\"refresh_next\": null"));
  const Json trigger = Json::parse(*raw_type_data("db.sales.trg"));
  EXPECT_EQ(trigger["timing"], "INSTEAD OF");
}

TEST_F(AssetRows, ViewsWithoutSideRowsComeBackWholeFromTypeData) {
  auto assets = one_of_each_kind();
  const auto& view = *assets[3];
  // Only the assets row is inserted, without a table_assets row, so the table fields have to come
  // from type_data.
  insert_raw(path(), {.id = view.id,
                      .fqn = view.fqn,
                      .type = "view",
                      .type_data = json_dumps(AssetStore::extract_type_data(view))});
  const AssetPtr read = store().get_asset(view.fqn);
  ASSERT_EQ(read->asset_class(), AssetClass::VIEW);
  const auto& as_view = dynamic_cast<const ViewAsset&>(*read);
  // The nested columns survive on this path, whereas a view written by create_asset reads back
  // with an empty list.
  EXPECT_EQ(as_view.columns.size(), 2u);
  EXPECT_EQ(as_view.view_definition, "SELECT * FROM orders");
  EXPECT_FALSE(as_view.columns[0].is_nullable);
}

TEST_F(AssetRows, SideRowsDecideTheTableAndColumnFields) {
  auto assets = one_of_each_kind();
  store().create_asset(*assets[3]);  // a view with its side row
  {
    SQLite::Database db(path(), SQLite::OPEN_READWRITE);
    // No WHERE is needed, since the view is the one asset in the file.
    db.exec("UPDATE table_assets SET row_count = 7, ddl = NULL");
    // Sets up a conflict: type_data says row_count 1 and the side row says 7, and 7 must win.
    // is_updatable appears only in the JSON and is taken from there, while database is now missing
    // from the JSON and can only come from the side row.
    db.exec("UPDATE assets SET type_data = '{\"row_count\": 1, \"is_updatable\": true}'");
  }
  const AssetPtr read = store().get_asset(assets[3]->fqn);
  const auto& view = dynamic_cast<const ViewAsset&>(*read);
  EXPECT_EQ(view.row_count, 7);
  EXPECT_FALSE(view.ddl);
  EXPECT_TRUE(view.is_updatable);
  EXPECT_EQ(view.database, "db");
}

TEST_F(AssetRows, StoredFormsThatDoNotConvertFailTheRead) {
  struct Case {
    std::string name;
    RawRow row;
  };
  // Each id and fqn is distinct because both columns are unique in the table. Enums are stored by
  // their text, so "INSTEAD_OF" fails where "INSTEAD OF" would convert.
  const std::vector<Case> failing{
      {"member name as type", {.id = "a", .fqn = "a", .type = "TABLE"}},
      {"type_data no JSON", {.id = "b", .fqn = "b", .type = "schema", .type_data = "{oops"}},
      {"type_data no object", {.id = "b2", .fqn = "b2", .type = "database", .type_data = "[1]"}},
      {"timing by member name",
       {.id = "c",
        .fqn = "c",
        .type = "trigger",
        .type_data = R"({"database": "db", "timing": "INSTEAD_OF", "events": ["INSERT"]})"}},
      {"unknown event",
       {.id = "d",
        .fqn = "d",
        .type = "trigger",
        .type_data = R"({"database": "db", "timing": "AFTER", "events": ["MERGE"]})"}},
      {"required field missing",
       {.id = "e", .fqn = "e", .type = "constraint", .type_data = R"({"database": "db"})"}},
      {"bad timestamp", {.id = "f", .fqn = "f", .type = "report", .created_at = "yesterday"}},
  };
  for (const Case& c : failing) {
    insert_raw(path(), c.row);
    // The read has to throw instead of returning null, since null means "no such asset" and would
    // hide a damaged row.
    EXPECT_ANY_THROW(store().get_asset(c.row.fqn)) << c.name;
  }
}

TEST_F(AssetRows, LenientColumnsGiveDefaults) {
  insert_raw(path(), {.id = "s1", .fqn = "s1", .type = "schema", .type_data = "{}"});
  insert_raw(path(), {.id = "s2", .fqn = "s2", .type = "schema", .type_data = ""});
  // The JSON carries a name that competes with the column and a key that matches no field; neither
  // may make the read fail.
  insert_raw(path(), {.id = "t1",
                      .fqn = "t1",
                      .type = "trigger",
                      .type_data = R"({"database": "db", "timing": "INSTEAD OF", "events": [],)"
                                   R"( "name": "ignored", "not_a_field": 1})"});
  // An explicit null for an optional field reads as unset, the same as the form the store writes.
  insert_raw(path(), {.id = "c1",
                      .fqn = "c1",
                      .type = "constraint",
                      .type_data = R"({"database": "db", "constraint_type": "PRIMARY KEY",)"
                                   R"( "foreign_key_ref": null})"});
  for (const char* fqn : {"s1", "s2"}) {
    const AssetPtr read = store().get_asset(fqn);
    EXPECT_EQ(read->asset_class(), AssetClass::DATA_ASSET);
    EXPECT_TRUE(read->tags.empty());
    EXPECT_TRUE(read->custom_properties.empty());
  }
  const AssetPtr trigger = store().get_asset("t1");
  const auto& t = dynamic_cast<const TriggerAsset&>(*trigger);
  EXPECT_EQ(t.timing, TriggerTiming::INSTEAD_OF);
  EXPECT_TRUE(t.events.empty());
  EXPECT_EQ(t.name, "n");  // the column wins over type_data
  const AssetPtr constraint = store().get_asset("c1");
  const auto& c = dynamic_cast<const ConstraintAsset&>(*constraint);
  EXPECT_EQ(c.constraint_type, ConstraintType::PRIMARY_KEY);
  EXPECT_FALSE(c.foreign_key_ref);
}

TEST_F(AssetRows, SchemaIsCreatedOnceAndOldFilesGainTypeData) {
  const std::string old_path = (dir_.path() / "old.db").string();
  {
    SQLite::Database db(old_path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The eleven columns of a file without type_data.
    db.exec(
        "CREATE TABLE assets (id TEXT PRIMARY KEY, fqn TEXT UNIQUE NOT NULL, name TEXT NOT NULL, "
        "type TEXT NOT NULL, description TEXT, owner_id TEXT, tags TEXT, custom_properties TEXT, "
        "created_at TEXT NOT NULL, updated_at TEXT NOT NULL, version INTEGER NOT NULL)");
    db.exec(
        "INSERT INTO assets VALUES ('o1', 'old.t', 't', 'report', NULL, NULL, '[]', '{}', "
        "'2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00', 1)");
  }
  // The first construction adds the column and the second finds it there. Without that check the
  // second ALTER TABLE would fail on a duplicate column name.
  AssetStore migrated(old_path);
  AssetStore again(old_path);
  SQLite::Database db(old_path);
  std::vector<std::string> columns;
  SQLite::Statement info(db, "PRAGMA table_info(assets)");
  while (info.executeStep()) columns.push_back(info.getColumn("name").getString());
  // ALTER TABLE appends, so type_data is last here but ninth in a newly created file; code that
  // reads by position must list its columns in the SELECT.
  EXPECT_EQ(columns.back(), "type_data");
  EXPECT_EQ(columns.size(), 12u);
  std::vector<std::string> tables;
  SQLite::Statement names(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  while (names.executeStep()) tables.push_back(names.getColumn(0).getString());
  EXPECT_THAT(tables, ElementsAre("asset_permissions", "assets", "column_assets", "table_assets"));
  // The old row has NULL in the added column and must still be readable.
  EXPECT_EQ(migrated.get_asset("old.t")->type, AssetType::REPORT);
}

}  // namespace
}  // namespace ostrel::storage
