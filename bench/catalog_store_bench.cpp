// The user and team stores on one file: get_user from 16 threads over 10,000 users (goal: under
// 0.5 ms a call) and get_team of a team with 1,000 members and 10,000 assets (goal: under 10 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace {

using ostrel::storage::TeamStore;
using ostrel::storage::UserStore;
namespace fs = std::filesystem;

// Times two reads, a user by id and a whole team by id, against one temporary SQLite file. The
// first fixture() call makes both stores, which have to exist before the rows go in because the
// bulk inserts open the file without creating it and rely on its tables. A second connection then
// writes the rows, and both benchmarks share the filled fixture and only read through its stores.
constexpr int kUsers = 10'000;
constexpr int kMembers = 1'000;
constexpr int kAssets = 10'000;

// One file filled once for the whole run; rows go in through one transaction to keep set-up
// short, then the stores read them as they would in the server.
struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-catalog-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    path = (dir / "ostrel.db").string();
    unsetenv("OSTREL_ADMIN_PASSWORD");
    teams = std::make_unique<TeamStore>(path);
    users = std::make_unique<UserStore>(path);
    // No id is passed in, so it is taken from the returned record; the member and asset rows below
    // are tied to the team by it.
    team_id = (*teams->create_team({.name = "big", .description = "", .owner_id = "u0"}))["id"];
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    SQLite::Statement user(db,
                           "INSERT INTO users (id, username, email, role, status, created_at, "
                           "updated_at, version, custom_permissions) VALUES (?, ?, ?, 'viewer', "
                           "'active', '2026-01-01T00:00:00+00:00', "
                           "'2026-01-01T00:00:00+00:00', 1, '[]')");
    for (int i = 0; i < kUsers; ++i) {
      const std::string id = "user-" + std::to_string(i);
      user.bind(1, id);
      user.bind(2, id);
      user.bind(3, id + "@example.com");
      user.exec();
      // A statement that has run must be reset before it can be bound for the next row.
      user.reset();
    }
    // OR IGNORE skips a row that would break a uniqueness rule instead of failing the whole fill.
    SQLite::Statement member(db,
                             "INSERT OR IGNORE INTO team_members VALUES (?, ?, 'member', "
                             "'2026-01-01T00:00:00+00:00')");
    // The members are user-0 to user-999, the first tenth of the accounts above.
    for (int i = 0; i < kMembers; ++i) {
      member.bind(1, team_id);
      member.bind(2, "user-" + std::to_string(i));
      member.exec();
      member.reset();
    }
    SQLite::Statement asset(db,
                            "INSERT INTO team_assets VALUES (?, ?, 'u0', "
                            "'2026-01-01T00:00:00+00:00')");
    for (int i = 0; i < kAssets; ++i) {
      asset.bind(1, team_id);
      asset.bind(2, "db.s.t" + std::to_string(i));
      asset.exec();
      asset.reset();
    }
    // The stores' own connections cannot see the rows until this commit; an exception before it
    // rolls them all back.
    transaction.commit();
  }
  ~Fixture() { fs::remove_all(dir); }

  fs::path dir;
  std::string path;
  std::unique_ptr<TeamStore> teams;
  std::unique_ptr<UserStore> users;
  std::string team_id;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_GetUser(benchmark::State& state) {
  Fixture& f = fixture();
  // Start points 613 ids apart spread the threads over the users: thread 15 begins at user-9195
  // and wraps to user-0 after user-9999.
  int i = static_cast<int>(state.thread_index()) * 613;
  for (auto _ : state) {
    auto user = f.users->get_user("user-" + std::to_string(i++ % kUsers));
    benchmark::DoNotOptimize(user);
  }
}
BENCHMARK(BM_GetUser)->Threads(16)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GetTeam(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto team = f.teams->get_team(f.team_id);
    benchmark::DoNotOptimize(team);
  }
}
BENCHMARK(BM_GetTeam)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
