// 200 clients, each its own account and keep-alive connection, on /me and the favourites for
// 10 seconds (argv[1] changes the length): every reply must succeed and every favourite added
// must be listed afterwards. Prints throughput, latency percentiles and the two checks.
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/api/routers/auth/auth.hpp"
#include "ostrel/server/api/routing/serve_routers.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/password/password_hash.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Accounts, tokens, result slots and threads all use this count, so one index names the same
// client in each of them.
constexpr int kClients = 200;

// What one client thread measured. Each thread writes only its own element and main reads them
// after the joins, so no lock is needed.
struct ClientResult {
  std::vector<double> latencies_ms;
  int errors = 0;
  // Counts only additions whose reply passed the success check, since those are the ones that must
  // be listed at the end.
  int favourites_added = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  // mkdtemp overwrites the X's in place, so it needs this writable string and not a temporary.
  std::string pattern = (fs::temp_directory_path() / "ostrel-access-bench-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  // The environment is set before the first store or token call and before a thread starts,
  // because setenv must not run beside reads of the environment in other threads.
  setenv("OSTREL_DATA_DIR", dir.c_str(), 1);
  setenv("OSTREL_SECRET_KEY", "access-bench-key", 1);
  unsetenv("OSTREL_ADMIN_PASSWORD");

  namespace storage = ostrel::storage;
  namespace core = ostrel::server::auth::core;
  storage::UserStore& users = storage::get_user_store();
  // As in the server, the stores that share ostrel.db have switched it to the write-ahead
  // journal, so readers do not wait for the favourites being written.
  storage::get_team_store();
  // One hash for every account: bcrypt would otherwise dominate the set-up.
  const std::string hash = ostrel::password::get_password_hash("bench-password");
  std::vector<std::string> ids, tokens;
  for (int i = 0; i < kClients; ++i) {
    const std::string id = "user-" + std::to_string(i);
    users.create_user(id, "bench" + std::to_string(i), "bench" + std::to_string(i) + "@example.com",
                      hash, ostrel::catalog::Role::VIEWER);
    ids.push_back(id);
    // The token's subject is the id given to create_user, the same id that get_favorites is asked
    // for at the end.
    tokens.push_back(core::create_access_token(ostrel::Json{{"sub", id}}));
  }

  httplib::Server server;
  // The server takes ownership of the pool. A pool thread stays with a keep-alive connection while
  // it serves it, so at most 64 of the 200 clients are served at one moment and the wait of the
  // others shows in the latencies.
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  ostrel::server::api::routing::serve_routers(server,
                                              {ostrel::server::api::routers::auth::router()});
  // Binding here, before the listener thread exists, gives the port the clients need and lets
  // early connections queue until the accept loop runs.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });

  // Sized in full before the threads start: each keeps a reference to its element, which growth
  // would invalidate.
  std::vector<ClientResult> results(kClients);
  std::atomic<bool> go{false};
  std::vector<std::thread> clients;
  const auto deadline_of = [&] { return Clock::now() + std::chrono::seconds(seconds); };
  // Not atomic, yet free of a race: main writes it before setting go, and the clients read it only
  // after seeing go true.
  Clock::time_point deadline;
  for (int c = 0; c < kClients; ++c) {
    // The index is captured by value because the loop goes on changing it; everything captured by
    // reference outlives the threads, which main joins.
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(60, 0);
      client.set_connection_timeout(60, 0);
      const httplib::Headers headers{{"Authorization", "Bearer " + tokens[c]}};
      ClientResult& mine = results[c];
      while (!go) std::this_thread::yield();
      // The time is checked only between requests, so one begun just before the deadline still
      // finishes and is counted.
      for (int n = 0; Clock::now() < deadline; ++n) {
        const auto start = Clock::now();
        // Requests go in threes: n = 0 reads /me, n = 1 adds db.s.t1, n = 2 lists, and n = 4 adds
        // db.s.t4. A client never repeats a name, so each successful addition should lengthen its
        // list by one.
        const bool adding = n % 3 == 1;
        httplib::Result res =
            n % 3 == 0 ? client.Get("/api/v1/auth/me", headers)
            : adding ? client.Post("/api/v1/auth/me/favorites/db.s.t" + std::to_string(n), headers,
                                   "", "text/plain")
                     : client.Get("/api/v1/auth/me/favorites", headers);
        mine.latencies_ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // A transport failure gives an empty result, so res is tested before it is dereferenced; a
        // 200 without the success marker is also an error.
        const bool ok =
            res && res->status == 200 && res->body.find("\"success\":true") != std::string::npos;
        if (!ok) ++mine.errors;
        if (ok && adding) ++mine.favourites_added;
      }
    });
  }
  deadline = deadline_of();
  go = true;
  for (std::thread& client : clients) client.join();
  // The listener returns from listen_after_bind only once the server is stopped, so the stop has
  // to come before its join.
  server.stop();
  listener.join();

  std::vector<double> latencies;
  int errors = 0;
  int lost = 0;
  for (int c = 0; c < kClients; ++c) {
    latencies.insert(latencies.end(), results[c].latencies_ms.begin(),
                     results[c].latencies_ms.end());
    errors += results[c].errors;
    const int listed = static_cast<int>(users.get_favorites(ids[c]).size());
    // Clamped per client: 34 added and 33 listed is one lost, while an addition that was stored
    // but whose reply failed cannot offset another client's loss.
    lost += std::max(0, results[c].favourites_added - listed);
  }
  std::sort(latencies.begin(), latencies.end());
  // Needs the sorted vector. The index is rounded down: for 10 latencies p = 0.5 gives 4.5, so
  // element 4. The empty case is handled first because size() - 1 would wrap around.
  const auto percentile = [&](double p) {
    return latencies.empty() ? 0.0
                             : latencies[static_cast<std::size_t>(p * (latencies.size() - 1))];
  };
  std::printf("clients %d, %d s: %zu requests (%.0f/s), errors %d, lost writes %d\n", kClients,
              seconds, latencies.size(), latencies.size() / static_cast<double>(seconds), errors,
              lost);
  std::printf("latency ms: p50 %.2f, p90 %.2f, p99 %.2f, max %.2f\n", percentile(0.5),
              percentile(0.9), percentile(0.99), latencies.empty() ? 0.0 : latencies.back());
  fs::remove_all(dir);
  return errors == 0 && lost == 0 ? 0 : 1;
}
