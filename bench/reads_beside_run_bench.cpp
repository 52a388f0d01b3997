// Graph-store reads beside a pipeline run: a SQLite source of 200 views is run once, so that the
// store holds their lineage; then 8 readers ask the lineage of the table every view reads, first
// alone, then while a second run saves the 200 views again. Prints the mean and slowest read each
// way and their ratio (the goal: beside a run within 2x of alone), and how long each run took.
// Arguments are ignored.
#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/in_process_server.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using ostrel::Json;

constexpr int VIEWS = 200;
constexpr int READERS = 8;

struct Reads {
  std::mutex mutex;
  std::vector<double> ms;
  int failures = 0;
  void add(double value, bool ok) {
    const std::lock_guard lock(mutex);
    ms.push_back(value);
    if (!ok) ++failures;
  }
  double mean() const {
    double total = 0;
    for (double value : ms) total += value;
    return ms.empty() ? 0 : total / static_cast<double>(ms.size());
  }
  double slowest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Readers read until `more` says stop.
void read_while(int port, const httplib::Headers& caller, const std::string& path, Reads& reads,
                const std::function<bool(int)>& more) {
  std::vector<std::thread> readers;
  for (int r = 0; r < READERS; ++r) {
    readers.emplace_back([&, r] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(300, 0);
      for (int i = 0; more(i); ++i) {
        const auto begin = Clock::now();
        const auto res = client.Get(path, caller);
        reads.add(std::chrono::duration<double, std::milli>(Clock::now() - begin).count(),
                  res && res->status == 200);
      }
      (void)r;
    });
  }
  for (std::thread& reader : readers) reader.join();
}

std::string run_status(httplib::Client& client, const httplib::Headers& caller,
                       const std::string& pipeline) {
  const auto res = client.Get("/api/v1/pipelines/" + pipeline + "/runs", caller);
  if (!res) return "";
  const Json runs = Json::parse(res->body, nullptr, false)["data"];
  return runs.is_array() && !runs.empty() ? runs[0].value("status", "") : "";
}

}  // namespace

int main() {
  const ostrel::bench::InProcessServer server;
  {
    SQLite::Database shop((ostrel::runtime::data_dir() / "shop.db").string(),
                          SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    shop.exec("CREATE TABLE orders (id INTEGER, amount REAL, region TEXT)");
    for (int view = 0; view < VIEWS; ++view) {
      shop.exec("CREATE VIEW v" + std::to_string(view) +
                " AS SELECT id, amount * 2 AS doubled, upper(region) AS r FROM orders WHERE id > " +
                std::to_string(view));
    }
  }
  ostrel::storage::get_user_store().create_user("bench-editor", "editor", "editor@example.com", "x",
                                                ostrel::catalog::Role::EDITOR);
  const httplib::Headers caller = {
      {"Authorization",
       "Bearer " + ostrel::server::auth::core::create_access_token({{"sub", "bench-editor"}})}};
  httplib::Client client("127.0.0.1", server.port);
  client.set_read_timeout(300, 0);
  const auto post = [&](const std::string& path, const Json& body) {
    const auto res = client.Post(path, caller, body.dump(), "application/json");
    return res ? Json::parse(res->body, nullptr, false)["data"] : Json();
  };
  const std::string source =
      post("/api/v1/datasources",
           {{"name", "shop"}, {"type", "sqlite"}, {"host", "localhost"}, {"database", "shop.db"}})
          .value("id", "");
  const std::string pipeline =
      post("/api/v1/pipelines", {{"name", "p"}, {"dataSourceId", source}, {"templateId", "pt1"}})
          .value("id", "");
  const auto run_to_end = [&] {
    post("/api/v1/pipelines/" + pipeline + "/run", Json::object());
    while (run_status(client, caller, pipeline) == "running") {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  };
  const auto run_begin = Clock::now();
  run_to_end();
  const double run_s = std::chrono::duration<double>(Clock::now() - run_begin).count();
  std::printf("first run of %d views: %.1f s, %s\n", VIEWS, run_s,
              run_status(client, caller, pipeline).c_str());

  const std::string path = "/api/v1/lineage/shop.db::main.orders?asset_type=table";
  Reads alone;
  read_while(server.port, caller, path, alone, [](int i) { return i < 5; });

  Reads beside;
  const auto second_begin = Clock::now();
  post("/api/v1/pipelines/" + pipeline + "/run", Json::object());
  std::atomic<bool> running{true};
  std::thread watcher([&] {
    httplib::Client own("127.0.0.1", server.port);
    while (run_status(own, caller, pipeline) == "running") {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    running = false;
  });
  double second_s = 0;
  read_while(server.port, caller, path, beside, [&](int) { return running.load(); });
  watcher.join();
  second_s = std::chrono::duration<double>(Clock::now() - second_begin).count();

  std::printf("reads alone:        %zu, mean %.1f ms, slowest %.1f ms, %d failed\n",
              alone.ms.size(), alone.mean(), alone.slowest(), alone.failures);
  std::printf("reads beside a run: %zu, mean %.1f ms, slowest %.1f ms, %d failed; %.2f x alone\n",
              beside.ms.size(), beside.mean(), beside.slowest(), beside.failures,
              beside.mean() / alone.mean());
  std::printf("second run, beside the readers: %.1f s, %s\n", second_s,
              run_status(client, caller, pipeline).c_str());
  return 0;
}
