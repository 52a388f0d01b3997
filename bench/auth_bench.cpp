// A guarded request's authentication (bearer scheme, token check, account lookup, active test)
// from 16 threads over 10,000 accounts (goal: under 1 ms a request).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace {

namespace fs = std::filesystem;
namespace core = ostrel::server::auth::core;

// Fills a temporary database with accounts, then times finding the current active user for
// requests that carry a bearer token. The first fixture() call points the environment at a new
// directory, inserts the rows and signs tokens for some of the accounts; the benchmark's threads
// then share that one instance. The variables are set before the store or a token is first asked
// for, so neither is created under other settings.
constexpr int kUsers = 10'000;

// Accounts go in through one transaction; the checks then read them as the server would.
struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-auth-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    setenv("OSTREL_DATA_DIR", dir.c_str(), 1);
    setenv("OSTREL_SECRET_KEY", "bench-secret", 1);
    unsetenv("OSTREL_ADMIN_PASSWORD");
    auto& store = ostrel::storage::get_user_store();
    // OPEN_READWRITE does not create a file, so the store has to come first.
    SQLite::Database db(store.db_path(), SQLite::OPEN_READWRITE);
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
      user.reset();
      // Every hundredth account, user-0 to user-9900, gets a token, 100 in all.
      if (i % 100 == 0) tokens.push_back("Bearer " + core::create_access_token({{"sub", id}}));
    }
    transaction.commit();
  }
  ~Fixture() { fs::remove_all(dir); }

  fs::path dir;
  std::vector<std::string> tokens;
};

Fixture& fixture() {
  // Built once even when 16 threads arrive together; the others wait for it.
  static Fixture f;
  return f;
}

void BM_AuthenticateRequest(benchmark::State& state) {
  Fixture& f = fixture();
  // Threads start 7 tokens apart: thread 15 starts at 105, which wraps to token 5.
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 7;
  for (auto _ : state) {
    httplib::Request req;
    req.set_header("Authorization", f.tokens[i++ % f.tokens.size()]);
    auto user = core::get_current_active_user(req);
    benchmark::DoNotOptimize(user);
  }
}
BENCHMARK(BM_AuthenticateRequest)->Threads(16)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
