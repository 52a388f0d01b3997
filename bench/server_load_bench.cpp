// Load on a whole in-process server over loopback: 200 clients at once, each posting one
// analysis of a mixed MySQL script and one task; every reply must be 200, every analysis equal
// to the same analysis run alone (bar its id and times), every task stored and one request-log
// line written per request. Then the data-quality overview over 500 tables of 50 results each.
// Prints throughput, p50/p99 latency and peak memory. Arguments are ignored.
#include <httplib.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/peak_memory.hpp"
#include "ostrel/catalog/models/models.hpp"
#include "ostrel/server/api/main/app.hpp"
#include "ostrel/server/api/main/serve.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/server/logging_config.hpp"
#include "ostrel/server/storage/asset_store/asset_store.hpp"
#include "ostrel/server/storage/policy_store/policy_store.hpp"
#include "ostrel/server/storage/task_store/task_store.hpp"
#include "ostrel/server/storage/user_store/user_store.hpp"
#include "ostrel/server/testing/temp_dir.hpp"
#include "ostrel/util/json.hpp"

namespace {

namespace server = ostrel::server;
namespace storage = ostrel::server::storage;
namespace logging_config = ostrel::server::logging_config;
namespace catalog = ostrel::catalog;
namespace bench = ostrel::bench;
using ostrel::Json;
using Clock = std::chrono::steady_clock;

constexpr int CLIENTS = 200;

class CountingSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::atomic<long> lines{0};

 protected:
  void sink_it_(const spdlog::details::log_msg&) override { ++lines; }
  void flush_() override {}
};

std::string mixed_script(int statements) {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  const std::string tool =
      std::string(shared ? shared : OSTREL_SOURCE_DIR "/../shared") + "/tools/make_mixed_script.py";
  const std::string command = "python3 " + tool + " " + std::to_string(statements);
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

// The reply text with the values of its id and creation time blanked, compared as text: parsing
// 200 replies of megabytes at once would measure the clients, not the server.
std::string comparable(std::string text) {
  for (const char* key : {"\"analysis_id\":\"", "\"created_at\":\""}) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) continue;
    const std::size_t begin = at + std::char_traits<char>::length(key);
    const std::size_t end = text.find('"', begin);
    if (end != std::string::npos) text.erase(begin, end - begin);
  }
  return text;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void fill_quality_catalogue(const std::string& policy_id) {
  storage::AssetStore& assets = storage::get_asset_store();
  storage::PolicyStore& policies = storage::get_policy_store();
  for (int t = 0; t < 500; ++t) {
    catalog::TableAsset table;
    table.id = "t" + std::to_string(t);
    table.type = catalog::AssetType::TABLE;
    table.fqn = "db.s.table_" + std::to_string(t);
    table.name = "table_" + std::to_string(t);
    assets.create_asset(table);
    for (int r = 0; r < 50; ++r) {
      policies.save_check_result({{"policy_id", policy_id},
                                  {"asset_fqn", table.fqn},
                                  {"score", (t + r) % 101},
                                  {"status", "pass"},
                                  {"completeness", 90.5}});
    }
  }
}

}  // namespace

int main() {
  server::testing::TempDir data;
  server::testing::ScopedEnv data_env("OSTREL_DATA_DIR", data.path().c_str());
  server::testing::ScopedEnv secret("OSTREL_SECRET_KEY", "bench-secret");
  server::testing::ScopedEnv frontend("OSTREL_STATIC_DIR", (data.path() / "none").c_str());

  logging_config::set_threshold("ostrel.server.api", logging_config::Level::INFO);
  const auto request_log = std::make_shared<CountingSink>();
  logging_config::logger("ostrel.server.api")->sinks().push_back(request_log);

  storage::get_user_store().create_user("bench-user", "bench", "bench@example.com", "x",
                                        catalog::Role::EDITOR);
  const std::string token =
      "Bearer " + server::auth::core::create_access_token({{"sub", "bench-user"}});

  auto app = server::api::main::build_app({.setup_logging = false});
  server::api::routing::ApiHttpServer http;
  server::api::main::attach(*app, http);
  const int port = http.bind_any("127.0.0.1");
  std::thread listener([&] { http.listen_after_bind(); });
  while (!http.is_running()) std::this_thread::yield();

  const std::string script = mixed_script(300);
  const std::string body = Json{{"sql", script}, {"dialect", "mysql"}}.dump();
  httplib::Client alone("127.0.0.1", port);
  alone.set_read_timeout(300, 0);
  const auto baseline_reply = alone.Post("/api/analyze", body, "application/json");
  if (!baseline_reply || baseline_reply->status != 200) {
    std::cerr << "baseline analysis failed\n";
    return 1;
  }
  const std::string baseline = comparable(baseline_reply->body);
  const long lines_before = request_log->lines;

  std::vector<double> latencies(2 * CLIENTS, 0);
  std::atomic<int> failures{0};
  std::atomic<int> mismatches{0};
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int i = 0; i < CLIENTS; ++i) {
    clients.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(300, 0);
      client.set_connection_timeout(60, 0);
      auto t0 = Clock::now();
      auto analysis = client.Post("/api/analyze", body, "application/json");
      latencies[2 * i] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (!analysis || analysis->status != 200) {
        ++failures;
      } else if (comparable(analysis->body) != baseline) {
        ++mismatches;
      }
      t0 = Clock::now();
      auto task =
          client.Post("/api/v1/tasks", {{"Authorization", token}},
                      Json{{"title", "task " + std::to_string(i)}}.dump(), "application/json");
      latencies[2 * i + 1] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (!task || task->status != 200) ++failures;
    });
  }
  for (std::thread& client : clients) client.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long lines = request_log->lines - lines_before;
  const std::size_t tasks = storage::get_task_store().list_tasks({.limit = -1}).size();

  std::printf("server_load: %d clients, %d requests in %.2f s (%.1f requests/s)\n", CLIENTS,
              2 * CLIENTS, seconds, 2 * CLIENTS / seconds);
  std::printf("  latency p50 %.1f ms, p99 %.1f ms; failures %d, analyses differing %d\n",
              percentile(latencies, 0.5), percentile(latencies, 0.99), failures.load(),
              mismatches.load());
  std::printf("  tasks stored %zu of %d; request-log lines %ld for %d requests\n", tasks, CLIENTS,
              lines, 2 * CLIENTS);

  const std::string policy_id =
      storage::get_policy_store().create_policy({{"name", "bench"}})->at("id");
  fill_quality_catalogue(policy_id);
  const auto q0 = Clock::now();
  auto overview = alone.Get("/api/v1/data-quality/overview", {{"Authorization", token}});
  const double overview_ms = std::chrono::duration<double, std::milli>(Clock::now() - q0).count();
  std::printf("  data-quality overview of 500 tables x 50 results: %.1f ms (status %d)\n",
              overview_ms, overview ? overview->status : -1);
  std::printf("  peak RSS %ld MB\n", bench::peak_rss_mb());

  http.stop();
  listener.join();
  const bool ok = failures == 0 && mismatches == 0 && tasks == static_cast<std::size_t>(CLIENTS) &&
                  lines == 2 * CLIENTS && overview && overview->status == 200;
  return ok ? 0 : 1;
}
