/*
 * Exercises the operations of AssetStore against a real SQLite file: upserts, grouped and bulk
 * writes, listings, prefix deletion, ownership, grants and concurrent use. Tests act through the
 * store and then check either its return values or, with count(), the rows left in the side
 * tables, because foreign keys are not enforced and the store itself has to keep those tables in
 * step. Many expected numbers build on the defaults of the shared test records, so changing those
 * defaults changes the results here.
 */
#include "ostrel/storage/asset_store/asset_store.hpp"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "ostrel/storage/asset_store/asset_test_records.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class AssetStoreOps : public ::testing::Test {
 protected:
  std::string path() const { return (dir_.path() / "ostrel_assets.db").string(); }

  // Runs on a connection of its own, so it sees only what the store has committed. The query must
  // return a row with an integer in its first column, as COUNT(*) does.
  std::int64_t count(const std::string& sql) const {
    SQLite::Database db(path());
    SQLite::Statement query(db, sql);
    query.executeStep();
    return query.getColumn(0).getInt64();
  }

  // The tests count on what record<> fills in: for "db.s.t" the id is "id:db.s.t", the owner is
  // owner-1 and the version is 3.
  static std::unique_ptr<TableAsset> table(const std::string& fqn,
                                           std::string created = "2025-01-01T00:00:00+00:00") {
    auto t = record<TableAsset>(AssetType::TABLE, fqn);
    t->database = "db";
    t->created_at = at(created);
    return t;
  }

  static std::vector<std::string> fqns(const std::vector<AssetPtr>& assets) {
    std::vector<std::string> out;
    for (const AssetPtr& a : assets) out.push_back(a->fqn);
    return out;
  }

  // The id is the primary key of asset_permissions, so grants that are to exist side by side need
  // different ids.
  void grant(const std::string& user, const std::string& fqn, std::vector<Permission> permissions,
             bool is_deny, const std::string& id = "g") {
    store_.set_asset_permission({.permission_id = id,
                                 .user_id = user,
                                 .asset_fqn = fqn,
                                 .asset_type = AssetType::TABLE,
                                 .permissions = std::move(permissions),
                                 .is_deny = is_deny});
  }

  // Declared before store_ because path() needs it while store_ is being built; it is also
  // destroyed after store_.
  ostrel::test_support::TempDir dir_;
  AssetStore store_{path()};
};

TEST_F(AssetStoreOps, UpsertKeepsTheStoredIdentityAndTakesTheRest) {
  store_.create_asset(*table("db.s.t"));
  auto incoming = table("db.s.t", "2030-01-01T00:00:00+00:00");
  incoming->id = "other-id";
  incoming->name = "renamed";
  incoming->owner_id.reset();
  incoming->type = AssetType::VIEW;
  const AssetPtr saved = store_.upsert_asset(*incoming);
  // The stored id is written back into the caller's record, which is why the argument cannot be
  // const.
  EXPECT_EQ(incoming->id, "id:db.s.t");
  EXPECT_EQ(saved->id, "id:db.s.t");
  EXPECT_EQ(saved->name, "renamed");
  // A plain upsert takes over an empty owner too; keeping curated values is a separate option of
  // upsert_assets.
  EXPECT_FALSE(saved->owner_id);
  // The type belongs to the stored identity, as do the id and the creation time, so the incoming
  // VIEW is ignored.
  EXPECT_EQ(saved->type, AssetType::TABLE);
  // The stored version 3 plus one.
  EXPECT_EQ(saved->version, 4);
  EXPECT_EQ(saved->created_at, at("2025-01-01T00:00:00+00:00"));
  EXPECT_FALSE(store_.asset_exists("DB.S.T"));
  // Names that are not stored drop out, and a repeated name stays repeated: four names go in and
  // two come back. The upper-case form counts as a different name.
  EXPECT_EQ(store_.existing_fqns({"db.s.missing", "db.s.t", "DB.S.T", "db.s.t"}),
            (std::vector<std::string>{"db.s.t", "db.s.t"}));
  // An update never inserts; for an unknown fqn it returns null.
  EXPECT_FALSE(store_.update_asset(*table("db.s.missing")));
}

TEST_F(AssetStoreOps, WritesStampTheirOwnTimeAndKeepTheCreationTime) {
  const timeutil::TimePoint write_time = at("2026-07-08T09:10:11.5+00:00");
  // A second store on the same file with a fixed clock. The lambda refers to write_time, which
  // therefore has to outlive the store.
  AssetStore clocked(path(), {.clock = [&] { return write_time; }});
  auto asset = table("db.s.t");
  // A value supplied by the caller that must lose to the store's clock in both writes.
  asset->updated_at = at("1999-01-01T00:00:00+00:00");
  EXPECT_EQ(clocked.create_asset(*asset)->updated_at, write_time);
  EXPECT_EQ(clocked.update_asset(*asset)->updated_at, write_time);
  EXPECT_EQ(clocked.get_asset("db.s.t")->created_at, asset->created_at);
  SQLite::Database db(path());
  SQLite::Statement query(db, "SELECT updated_at FROM assets");
  query.executeStep();
  // The half second is stored as six digits. Equal width matters wherever such texts are compared
  // as strings.
  EXPECT_EQ(query.getColumn(0).getString(), "2026-07-08T09:10:11.500000+00:00");
}

TEST_F(AssetStoreOps, UpdatesWriteMissingSideRowsAndDeletesRemoveThem) {
  store_.create_asset(*table("db.s.t"));
  auto column = std::make_unique<ColumnAsset>(testing::column("db.s.t", "c"));
  store_.create_asset(*column);
  grant("u1", "db.s.t", {Permission::ASSET_READ}, false, "g1");
  grant("u2", "db.s.t", {Permission::ASSET_READ}, true, "g2");
  {
    SQLite::Database db(path(), SQLite::OPEN_READWRITE);
    // Removes the side row behind the store's back, so the update has to insert one; a bare UPDATE
    // would match nothing and lose row_count 9.
    db.exec("DELETE FROM table_assets");
  }
  auto changed = table("db.s.t");
  changed->row_count = 9;
  EXPECT_EQ(dynamic_cast<const TableAsset&>(*store_.update_asset(*changed)).row_count, 9);
  EXPECT_EQ(count("SELECT COUNT(*) FROM table_assets"), 1);
  EXPECT_TRUE(store_.delete_asset("id:db.s.t"));
  // The row is already gone, so the second deletion reports false without throwing.
  EXPECT_FALSE(store_.delete_asset("id:db.s.t"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM table_assets"), 0);
  // Both the grant and the deny row go. They refer to the asset by fqn and no cascade is active,
  // so delete_asset has to remove them itself.
  EXPECT_EQ(count("SELECT COUNT(*) FROM asset_permissions"), 0);
  EXPECT_TRUE(store_.asset_exists("db.s.t.c"));  // columns are assets of their own
  // The column is still stored, so creating it again breaks the uniqueness of id and fqn. Unlike
  // an upsert, create_asset lets that error reach the caller.
  EXPECT_THROW(store_.create_asset(*column), SQLite::Exception);
  // The failed create left no second side row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM column_assets"), 1);
}

TEST_F(AssetStoreOps, GroupsAreWrittenWholeOrNotAtAllInOneTransaction) {
  std::vector<std::unique_ptr<TableAsset>> tables;
  std::vector<ColumnAsset> columns;
  columns.reserve(3);
  for (const char* fqn : {"db.s.a", "db.s.b", "db.s.c"}) {
    tables.push_back(table(fqn));
    columns.push_back(column(fqn, "id"));
  }
  tables[1]->id = "id:db.s.a";  // the second group's table takes a taken id: the group fails
  std::vector<std::vector<DataAsset*>> groups;
  // The groups only borrow their records: &columns[i] points into the vector, which must not grow
  // from here on. The column goes before its table so that the failing group has already written
  // something to roll back.
  for (std::size_t i = 0; i < tables.size(); ++i) groups.push_back({&columns[i], tables[i].get()});
  std::vector<std::size_t> failed;
  EXPECT_EQ(store_.upsert_asset_groups(
                groups, [&](std::size_t group, const std::exception&) { failed.push_back(group); }),
            2);
  // The callback receives the zero-based place of the group in the list, so the middle one is 1.
  EXPECT_THAT(failed, ElementsAre(1u));
  EXPECT_TRUE(store_.asset_exists("db.s.a") && store_.asset_exists("db.s.a.id"));
  EXPECT_TRUE(store_.asset_exists("db.s.c") && store_.asset_exists("db.s.c.id"));
  // The failed group's column, written before its table failed, went with it.
  EXPECT_FALSE(store_.asset_exists("db.s.b") || store_.asset_exists("db.s.b.id"));
  // One column each from the first and third groups.
  EXPECT_EQ(count("SELECT COUNT(*) FROM column_assets"), 2);
}

TEST_F(AssetStoreOps, BulkUpsertCountsAndLogsWhatItSkips) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
  auto log = logging_config::logger("ostrel.server.storage.asset_store");
  // The logger is shared by the process, so the sink is removed again after the calls; otherwise
  // it would go on collecting lines from other tests.
  log->sinks().push_back(sink);
  const std::int64_t stored_version = store_.create_asset(*table("db.s.z"))->version;
  std::vector<AssetPtr> batch;
  batch.push_back(table("db.s.a"));
  batch.push_back(table("db.s.b"));
  batch.back()->id = "id:db.s.a";  // a second asset under a taken id
  batch.push_back(table("db.s.c"));
  batch.push_back(table("db.s.z"));
  batch.back()->id = "other-id";  // a stored fqn keeps its identity
  // Of the four records only "db.s.b" fails, since its id belongs to "db.s.a", which was saved
  // just before it. The failure does not stop the two records after it.
  EXPECT_EQ(store_.bulk_upsert_assets(batch), 3);
  EXPECT_EQ(store_.bulk_upsert_assets({}), 0);
  log->sinks().pop_back();
  EXPECT_TRUE(store_.asset_exists("db.s.a") && store_.asset_exists("db.s.c"));
  EXPECT_FALSE(store_.asset_exists("db.s.b"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM table_assets"), 3);  // the failed one left no side row
  const AssetPtr updated = store_.get_asset("db.s.z");
  EXPECT_EQ(updated->id, "id:db.s.z");
  // The record arrived with a foreign id, yet it was matched by fqn and counted as one more
  // version of the stored asset.
  EXPECT_EQ(updated->version, stored_version + 1);
  const auto lines = sink->last_formatted();
  // One line for one failure: saved records add nothing to this sink.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr("db.s.b"));
}

TEST_F(AssetStoreOps, ListingsFilterAndPageNewestFirst) {
  store_.create_asset(*table("db.s.old", "2025-01-01T00:00:00+00:00"));
  store_.create_asset(*table("db.s.mid", "2025-02-01T00:00:00+00:00"));
  auto view = table("db.s.new_view", "2025-03-01T00:00:00+00:00");
  view->type = AssetType::VIEW;
  view->owner_id = "owner-2";
  view->description = "Quarterly NUMBERS";
  store_.create_asset(*view);
  // Keeps the creation time that record<> gives it, which has to be later than March 2025 for it
  // to head the listings.
  auto mv = record<MaterializedViewAsset>(AssetType::MATERIALIZED_VIEW, "db.s.mv");
  mv->database = "db";
  store_.create_asset(*mv);
  struct Case {
    std::string name;
    AssetQuery query;
    std::vector<std::string> expected;
  };
  // The full order is mv, new_view, mid, old. Skipping 1 with limit 2 gives new_view and mid, and
  // skipping 3 without a limit leaves old. Limit 0 returns nothing, whereas a negative limit
  // returns everything after the skip.
  const std::vector<Case> cases{
      {"all", {}, {"db.s.mv", "db.s.new_view", "db.s.mid", "db.s.old"}},
      {"views only", {.asset_type = AssetType::VIEW}, {"db.s.new_view"}},
      {"owner", {.owner_id = "owner-2"}, {"db.s.new_view"}},
      {"empty owner filters nothing", {.owner_id = "", .limit = 1}, {"db.s.mv"}},
      {"search description any case", {.search = "numbers"}, {"db.s.new_view"}},
      {"search name", {.search = "mid"}, {"db.s.mid"}},
      {"page", {.skip = 1, .limit = 2}, {"db.s.new_view", "db.s.mid"}},
      {"limit zero", {.limit = 0}, {}},
      {"no limit", {.skip = 3, .limit = -1}, {"db.s.old"}},
      {"past the end", {.skip = 10}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fqns(store_.list_assets(c.query)), c.expected) << c.name;
  // A materialized view is a type of its own and is not counted as a view.
  EXPECT_EQ(store_.get_asset_count(AssetType::VIEW), 1);
  EXPECT_EQ(store_.get_asset_count(AssetType::MATERIALIZED_VIEW), 1);
}

TEST_F(AssetStoreOps, PrefixDeletionIsExactAndTakesItsRows) {
  // The names hold "_" and "%", which are wildcards in LIKE, and an upper-case twin, which LIKE
  // would match as well. Used as a LIKE pattern, "db_%" would take six of the seven.
  for (const char* fqn : {"db1.a", "db10.b", "db_x.c", "dbyx.d", "DB1.e", "db%.f", "other.g"}) {
    store_.create_asset(*table(fqn));
  }
  grant("u1", "db1.a", {Permission::ASSET_READ}, false, "p1");
  grant("u1", "other.g", {Permission::ASSET_READ}, false, "p2");
  // Only "db_x.c" goes; "dbyx.d" would go too if the underscore matched any character.
  EXPECT_EQ(store_.delete_assets_by_fqn_prefix("db_"), 1);
  EXPECT_EQ(store_.delete_assets_by_fqn_prefix("db%"), 1);
  // Takes "db1.a" and "db10.b", because a prefix is plain text and does not stop at a dot. A
  // caller that means one database has to include the dot.
  EXPECT_EQ(store_.delete_assets_by_fqn_prefix("db1"), 2);
  EXPECT_EQ(store_.delete_assets_by_fqn_prefix("nothing"), 0);
  EXPECT_THAT(fqns(store_.list_assets()), UnorderedElementsAre("dbyx.d", "DB1.e", "other.g"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM asset_permissions"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM table_assets"), 3);
  // Every fqn starts with the empty string, so an empty prefix clears all three assets that are
  // left.
  EXPECT_EQ(store_.delete_assets_by_fqn_prefix(""), 3);
}

TEST_F(AssetStoreOps, OnePrefixDeletionRemovesFortyThousandAssets) {
  // With one bound parameter per asset, a single statement for this many would pass SQLite's
  // default limit of 32766 parameters.
  constexpr int N = 40000;
  {
    SQLite::Database db(path(), SQLite::OPEN_READWRITE);
    // One transaction for all 80000 inserts; without it each insert would be a commit of its own.
    SQLite::Transaction transaction(db);
    SQLite::Statement asset(db,
                            "INSERT INTO assets (id, fqn, name, type, created_at, updated_at, "
                            "version) VALUES (?, ?, 'c', 'column', '2025-01-01', '2025-01-01', 1)");
    SQLite::Statement side(db,
                           "INSERT INTO column_assets (asset_id, table_fqn, data_type) "
                           "VALUES (?, 'big.t', 'INT')");
    for (int i = 0; i < N; ++i) {
      const std::string id = "c" + std::to_string(i);
      asset.bind(1, id);
      asset.bind(2, "big.t.c" + std::to_string(i));
      asset.exec();
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      asset.reset();
      side.bind(1, id);
      side.exec();
      side.reset();
    }
    // Without this call the destructor of the transaction would roll everything back.
    transaction.commit();
  }
  store_.create_asset(*table("kept.t"));
  // The result counts assets only, not the 40000 side rows deleted with them.
  EXPECT_EQ(store_.delete_assets_by_fqn_prefix("big."), N);
  EXPECT_EQ(count("SELECT COUNT(*) FROM assets"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM column_assets"), 0);
}

TEST_F(AssetStoreOps, OwnershipMovesOnlyFromTheCurrentOwner) {
  auto unowned = table("db.s.free");
  unowned->owner_id.reset();
  store_.create_asset(*unowned);
  store_.create_asset(*table("db.s.t"));  // owned by owner-1, version 3
  // An asset without an owner cannot be transferred, whoever is named as the current one; it takes
  // set_asset_owner.
  EXPECT_FALSE(store_.transfer_asset_ownership("db.s.free", "owner-1", "owner-2"));
  EXPECT_FALSE(store_.transfer_asset_ownership("db.s.t", "owner-9", "owner-2"));
  EXPECT_FALSE(store_.transfer_asset_ownership("db.s.none", "owner-1", "owner-2"));
  // The refused transfer did not touch the row, so the version is still 3.
  EXPECT_EQ(store_.get_asset("db.s.t")->version, 3);
  // A transfer to the same owner still counts as a write and raises the version to 4. The next
  // transfer makes it 5, and setting the same owner again makes it 6.
  EXPECT_EQ(store_.transfer_asset_ownership("db.s.t", "owner-1", "owner-1")->version, 4);
  const AssetPtr moved = store_.transfer_asset_ownership("db.s.t", "owner-1", "owner-2");
  EXPECT_EQ(moved->owner_id, "owner-2");
  EXPECT_EQ(store_.set_asset_owner("db.s.t", "owner-2")->version, 6);
  EXPECT_FALSE(store_.set_asset_owner("db.s.none", "owner-2"));
  EXPECT_TRUE(store_.is_asset_owner("db.s.t", "owner-2"));
  EXPECT_FALSE(store_.is_asset_owner("db.s.free", "owner-2"));
}

TEST_F(AssetStoreOps, GrantsAreOneRowPerUserAndAsset) {
  grant("u1", "db.s.t", {Permission::ASSET_READ}, false, "first");
  grant("u1", "db.s.t", {Permission::ASSET_UPDATE, Permission::ASSET_DELETE}, true, "second");
  const auto row = store_.get_asset_permissions("u1", "db.s.t");
  ASSERT_TRUE(row);
  // The later grant replaces the entire row, including its id and deny flag; ASSET_READ from the
  // first one is not merged in.
  EXPECT_EQ(row->id, "second");
  EXPECT_TRUE(row->is_deny);
  EXPECT_THAT(row->permissions, ElementsAre(Permission::ASSET_UPDATE, Permission::ASSET_DELETE));
  EXPECT_EQ(count("SELECT COUNT(*) FROM asset_permissions"), 1);
  EXPECT_FALSE(store_.get_asset_permissions("u2", "db.s.t"));
}

TEST_F(AssetStoreOps, AssetDecisionsGoOwnerDenyGrantRole) {
  store_.create_asset(*table("db.s.t"));  // owned by owner-1
  // Also owned by owner-1 but without any grant rows, so it shows what the other users get from
  // role and custom permissions alone.
  store_.create_asset(*table("db.s.u"));
  User owner;
  owner.id = "owner-1";
  owner.role = Role::VIEWER;
  User admin;
  admin.id = "admin-1";
  admin.role = Role::ADMIN;
  // Keeps the default role of User, which the cases need to allow ASSET_READ and not ASSET_UPDATE.
  User viewer;
  viewer.id = "viewer-1";
  User custom;
  custom.id = "custom-1";
  custom.custom_permissions = {Permission::ASSET_DELETE};
  grant(owner.id, "db.s.t", {Permission::ASSET_READ}, true, "d0");
  grant(admin.id, "db.s.t", {Permission::ASSET_READ}, true, "d1");
  grant(viewer.id, "db.s.t", {Permission::ASSET_UPDATE}, false, "g1");
  grant(custom.id, "db.s.t", {Permission::ASSET_DELETE}, true, "d2");
  // Holds the user by reference, so the User objects above have to outlive the list.
  struct Case {
    std::string name;
    const User& user;
    std::string fqn;
    Permission permission;
    bool allowed;
  };
  // For the admin on "db.s.t", the deny row lists ASSET_READ and ends the decision with false.
  // ASSET_UPDATE is not listed there, so the row is passed over and the role answers true.
  const std::vector<Case> cases{
      {"owner beats deny", owner, "db.s.t", Permission::ASSET_READ, true},
      {"owner holds everything", owner, "db.s.t", Permission::USER_DELETE, true},
      {"deny stops a non-owner admin", admin, "db.s.t", Permission::ASSET_READ, false},
      {"unlisted permission falls to the role", admin, "db.s.t", Permission::ASSET_UPDATE, true},
      {"grant there", viewer, "db.s.t", Permission::ASSET_UPDATE, true},
      {"not elsewhere", viewer, "db.s.u", Permission::ASSET_UPDATE, false},
      {"role still reads", viewer, "db.s.u", Permission::ASSET_READ, true},
      {"deny overrides custom", custom, "db.s.t", Permission::ASSET_DELETE, false},
      {"custom elsewhere", custom, "db.s.u", Permission::ASSET_DELETE, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store_.user_has_asset_permission(c.user, c.fqn, c.permission), c.allowed) << c.name;
  }
  // Replaces the admin's earlier deny row with one that lists no permission. Such a row denies
  // nothing, so the role decides again.
  grant(admin.id, "db.s.t", {}, true, "d3");
  EXPECT_TRUE(store_.user_has_asset_permission(admin, "db.s.t", Permission::ASSET_READ));
}

TEST_F(AssetStoreOps, ConcurrentWritersAndReadersShareOneFile) {
  constexpr int kThreads = 8;
  constexpr int kEach = 25;
  std::atomic<int> failures{0};
  std::mutex first_error_guard;
  std::string first_error;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing it. The rest is
    // captured by reference, which holds because the threads are joined before those locals end.
    threads.emplace_back([&, t] {
      try {
        for (int i = 0; i < kEach; ++i) {
          // Each thread writes names of its own, so no upsert meets an existing asset and the
          // totals must be exactly 8 * 25 = 200.
          auto asset = table("db.t" + std::to_string(t) + ".a" + std::to_string(i));
          store_.upsert_asset(*asset);
          grant("u" + std::to_string(t), asset->fqn, {Permission::ASSET_READ}, false, asset->fqn);
          // Mixes reads in between the writes: i = 0, 5, 10, 15 and 20, so five listings per
          // thread.
          if (i % 5 == 0) store_.list_assets({.limit = 20});
        }
      } catch (const std::exception& error) {
        // The increment yields the old value, so only the first failing thread sees 0 and stores
        // its message. Catching here matters because an exception that leaves a thread function
        // ends the process.
        if (failures++ == 0) {
          const std::lock_guard lock(first_error_guard);
          first_error = error.what();
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0) << "first: " << first_error;
  EXPECT_EQ(store_.get_asset_count(), kThreads * kEach);
  EXPECT_EQ(count("SELECT COUNT(*) FROM asset_permissions"), kThreads * kEach);
}

TEST_F(AssetStoreOps, ProcessStoreIsBuiltOnceInTheDataDirectory) {
  // The store outlives the test, so its directory does too.
  static const ostrel::test_support::TempDir data_dir;
  // Has to be set before the first get_asset_store() call of the process: the static store keeps
  // the path it was built with, and an earlier call elsewhere would make the last check fail.
  ostrel::test_support::ScopedEnv data("OSTREL_DATA_DIR", data_dir.path().c_str());
  AssetStore& first = get_asset_store();
  EXPECT_EQ(&first, &get_asset_store());
  EXPECT_EQ(first.db_path(), (data_dir.path() / "ostrel_assets.db").string());
}

}  // namespace
}  // namespace ostrel::storage
