// Load on a whole in-process server over loopback: 200 clients at once, each posting one
// analysis of a mixed MySQL script and one task; every reply must be 200, every analysis equal
// to the same analysis run alone (bar its id and times), every task stored and one request-log
// line written per request. Then the data-quality overview over 500 tables of 50 results each.
// Then 200 concurrent analyses of a 30-statement script, alone and again while 200 clients keep
// their request heads unfinished (a byte at a time), with the health route probed meanwhile:
// no failure, p99 under 2 s, health under 1 s, peak memory under 500 MB. Then 200 clients that
// send analysis bodies a byte a second beside the health route: health p99 under 1 s. Then a
// pipeline run that saves the lineage of 40 views while 32 readers read the graph store: no read
// fails, the run succeeds and health beside them answers with p99 under 100 ms. Prints throughput,
// p50/p99 latency and peak memory. Arguments are ignored.
#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/peak_memory.hpp"
#include "ostrel/catalog/models/models.hpp"
#include "ostrel/server/api/main/app.hpp"
#include "ostrel/server/api/main/serve.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/server/testing/raw_client.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/storage/task_store/task_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace {

namespace server = ostrel::server;
namespace storage = ostrel::storage;
namespace logging_config = ostrel::logging_config;
namespace catalog = ostrel::catalog;
namespace bench = ostrel::bench;
namespace routing = ostrel::server::api::routing;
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

struct LoadFigures {
  double seconds = 0;
  double p50_ms = 0;
  double p99_ms = 0;
  int failures = 0;
};

// `CLIENTS` analyses of `body` at once, each on its own connection.
LoadFigures concurrent_analyses(int port, const std::string& body) {
  std::vector<double> latencies(CLIENTS, 0);
  std::atomic<int> failures{0};
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int i = 0; i < CLIENTS; ++i) {
    clients.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(60, 0);
      client.set_connection_timeout(30, 0);
      const auto t0 = Clock::now();
      auto reply = client.Post("/api/analyze", body, "application/json");
      latencies[i] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (!reply || reply->status != 200) ++failures;
    });
  }
  for (std::thread& client : clients) client.join();
  return {.seconds = std::chrono::duration<double>(Clock::now() - start).count(),
          .p50_ms = percentile(latencies, 0.5),
          .p99_ms = percentile(latencies, 0.99),
          .failures = failures.load()};
}

// How a slow client opens its request and then trickles it.
struct Trickle {
  std::string opening;
  std::string byte;
  std::chrono::milliseconds every;
};

// Never finishes its request head: a byte every 200 ms.
const Trickle SLOW_HEAD{.opening = "GET /api/health HTTP/1.1\r\nX-Slow: ",
                        .byte = "a",
                        .every = std::chrono::milliseconds(200)};
// Declares an analysis body of 100,000 bytes and sends it a byte a second.
const Trickle SLOW_BODY{.opening =
                            "POST /api/analyze HTTP/1.1\r\nContent-Type: application/json\r\n"
                            "Content-Length: 100000\r\n\r\n{",
                        .byte = " ",
                        .every = std::chrono::milliseconds(1000)};

// CLIENTS connections that trickle their request; one the server closes for its slowness is
// opened again. Bounded by `stop`.
class SlowClients {
 public:
  SlowClients(int port, Trickle trickle) : port_(port), trickle_(std::move(trickle)) {
    for (int i = 0; i < CLIENTS; ++i) open(i);
    thread_ = std::thread([this] {
      while (!stop_) {
        for (int i = 0; i < CLIENTS && !stop_; ++i) {
          if (!clients_[i]->send(trickle_.byte)) {
            ++reopened_;
            open(i);
          }
        }
        std::this_thread::sleep_for(trickle_.every);
      }
    });
  }
  ~SlowClients() {
    stop_ = true;
    thread_.join();
  }
  int reopened() const { return reopened_; }

 private:
  void open(int i) {
    if (clients_.size() <= static_cast<std::size_t>(i)) clients_.resize(i + 1);
    clients_[i] = std::make_unique<server::testing::RawClient>(port_);
    clients_[i]->send(trickle_.opening);
  }

  int port_;
  Trickle trickle_;
  std::vector<std::unique_ptr<server::testing::RawClient>> clients_;
  std::atomic<bool> stop_{false};
  std::atomic<int> reopened_{0};
  std::thread thread_;
};

// The slowest answer of the health route, asked every 50 ms until `stop`.
class HealthProbe {
 public:
  explicit HealthProbe(int port) {
    thread_ = std::thread([this, port] {
      while (!stop_) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10, 0);
        const auto t0 = Clock::now();
        auto reply = client.Get("/api/health");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!reply || reply->status != 200) ++failures_;
        slowest_ms_ = std::max(slowest_ms_.load(), ms);
        {
          std::lock_guard lock(mutex_);
          latencies_.push_back(ms);
        }
        ++probes_;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  ~HealthProbe() { finish(); }
  void finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double slowest_ms() const { return slowest_ms_; }
  double p99_ms() {
    std::lock_guard lock(mutex_);
    return percentile(latencies_, 0.99);
  }
  int probes() const { return probes_; }
  int failures() const { return failures_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<double> slowest_ms_{0};
  std::atomic<int> probes_{0};
  std::atomic<int> failures_{0};
  std::mutex mutex_;
  std::vector<double> latencies_;
  std::thread thread_;
};

struct ReadFigures {
  int reads = 0;
  int failures = 0;
  std::string run_status;
  double run_seconds = 0;
  double health_p99_ms = 0;
  int health_failures = 0;
};

constexpr int GRAPH_READERS = 32;
constexpr double HEALTH_BESIDE_READERS_GOAL_MS = 100;

// A SQLite source of 40 views, harvested and saved by one pipeline run while 32 clients read the
// lineage routes and the graph store's projects and analyses, and the health route is probed.
ReadFigures readers_beside_a_pipeline_run(int port, const std::string& token,
                                          const std::filesystem::path& data_dir) {
  const std::filesystem::path file = data_dir / "bench_source.db";
  {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE t (k INTEGER, a INTEGER); CREATE TABLE u (k INTEGER, b INTEGER)");
    for (int i = 0; i < 40; ++i) {
      db.exec("CREATE VIEW v" + std::to_string(i) + " AS SELECT t.a, u.b + " + std::to_string(i) +
              " AS c FROM t JOIN u ON t.k = u.k");
    }
  }
  httplib::Client api("127.0.0.1", port);
  api.set_read_timeout(300, 0);
  const httplib::Headers auth{{"Authorization", token}};
  const Json source = Json::parse(
      api.Post("/api/v1/datasources", auth,
               Json{{"name", "bench"}, {"type", "sqlite"}, {"database", file.string()}}.dump(),
               "application/json")
          ->body);
  const std::string source_id = source["data"]["id"];
  const Json pipeline = Json::parse(
      api.Post("/api/v1/pipelines", auth,
               Json{{"name", "bench"}, {"dataSourceId", source_id}, {"templateId", "pt1"}}.dump(),
               "application/json")
          ->body);
  const std::string pipeline_id = pipeline["data"]["id"];
  const std::string store = (data_dir / "ostrel_kuzu.db").string();
  const std::vector<std::string> reads = {
      "/api/v1/lineage/" + file.string() + "::main.t?asset_type=table",
      "/api/projects?db_path=" + store,
      "/api/projects/" + source_id + "/analyses?db_path=" + store,
  };
  ReadFigures figures;
  std::atomic<bool> done{false};
  std::atomic<int> total{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < GRAPH_READERS; ++r) {
    readers.emplace_back([&, r] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(60, 0);
      for (std::size_t i = r; !done; ++i) {
        auto reply = client.Get(reads[i % reads.size()], auth);
        ++total;
        if (!reply || reply->status != 200) ++failed;
      }
    });
  }
  HealthProbe probe(port);
  const auto start = Clock::now();
  api.Post("/api/v1/pipelines/" + pipeline_id + "/run", auth, "", "application/json");
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Json runs =
        Json::parse(api.Get("/api/v1/pipelines/" + pipeline_id + "/runs", auth)->body);
    const std::string status = runs["data"][0]["status"];
    if (status != "running") {
      figures.run_status = status;
      break;
    }
  }
  figures.run_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Reads after the run as well, over the saved lineage.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  probe.finish();
  figures.health_p99_ms = probe.p99_ms();
  figures.health_failures = probe.failures();
  done = true;
  for (std::thread& reader : readers) reader.join();
  figures.reads = total;
  figures.failures = failed;
  return figures;
}

void print_load(const char* name, const LoadFigures& figures) {
  std::printf("  %s: %d analyses in %.2f s, p50 %.1f ms, p99 %.1f ms, failures %d\n", name, CLIENTS,
              figures.seconds, figures.p50_ms, figures.p99_ms, figures.failures);
}

}  // namespace

int main() {
  ostrel::test_support::TempDir data;
  ostrel::test_support::ScopedEnv data_env("OSTREL_DATA_DIR", data.path().c_str());
  ostrel::test_support::ScopedEnv secret("OSTREL_SECRET_KEY", "bench-secret");
  ostrel::test_support::ScopedEnv frontend("OSTREL_STATIC_DIR", (data.path() / "none").c_str());

  logging_config::set_threshold("ostrel.server.api", logging_config::Level::INFO);
  const auto request_log = std::make_shared<CountingSink>();
  logging_config::logger("ostrel.server.api")->sinks().push_back(request_log);

  storage::get_user_store().create_user("bench-user", "bench", "bench@example.com", "x",
                                        catalog::Role::EDITOR);
  const std::string token =
      "Bearer " + server::auth::core::create_access_token({{"sub", "bench-user"}});

  auto app = server::api::main::build_app({.setup_logging = false});
  routing::ApiHttpServer http;
  server::api::main::attach(*app, http);
  const int port = http.bind_any("127.0.0.1");
  std::thread listener([&] { http.listen_after_bind(); });
  while (!http.is_running()) std::this_thread::yield();

  const std::string small_script = mixed_script(30);
  const std::string small_body = Json{{"sql", small_script}, {"dialect", "mysql"}}.dump();
  std::printf("30-statement script: %zu bytes\n", small_script.size());
  const LoadFigures plain = concurrent_analyses(port, small_body);
  print_load("alone", plain);
  LoadFigures hostile;
  double health_ms = 0;
  int health_failures = 0;
  {
    SlowClients slow(port, SLOW_HEAD);
    HealthProbe probe(port);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Rounds of analyses for longer than the head time-out, so that the server also closes and
    // the slow clients reopen meanwhile; the worst round counts.
    const auto until = Clock::now() + routing::HEAD_TIMEOUT + std::chrono::seconds(2);
    int rounds = 0;
    while (Clock::now() < until) {
      const LoadFigures round = concurrent_analyses(port, small_body);
      ++rounds;
      if (round.p99_ms >= hostile.p99_ms) hostile = round;
      hostile.failures = std::max(hostile.failures, round.failures);
    }
    std::printf("  %d rounds with slow clients; the worst:\n", rounds);
    probe.finish();
    health_ms = probe.slowest_ms();
    health_failures = probe.failures();
    print_load("with 200 slow-header clients", hostile);
    std::printf(
        "  health meanwhile: %d probes, slowest %.1f ms, failures %d; slow clients "
        "reopened %d\n",
        probe.probes(), health_ms, health_failures, slow.reopened());
  }
  // Measured before the heavier load below raises the peak.
  const long peak_mb = bench::peak_rss_mb();
  std::printf("  peak RSS so far %ld MB (server and clients in one process)\n", peak_mb);

  double slow_body_health_p99 = 0;
  int slow_body_health_failures = 0;
  {
    SlowClients slow(port, SLOW_BODY);
    HealthProbe probe(port);
    // Past the body grace, so that the server also closes and the clients reopen meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(15));
    probe.finish();
    slow_body_health_p99 = probe.p99_ms();
    slow_body_health_failures = probe.failures();
    std::printf(
        "  health beside 200 slow-body clients: %d probes, p99 %.1f ms, slowest %.1f ms, "
        "failures %d; slow clients reopened %d\n",
        probe.probes(), slow_body_health_p99, probe.slowest_ms(), slow_body_health_failures,
        slow.reopened());
  }
  const ReadFigures beside_run = readers_beside_a_pipeline_run(port, token, data.path());
  std::printf("  %d readers beside a pipeline run: %d reads, failures %d; run %s in %.1f s\n",
              GRAPH_READERS, beside_run.reads, beside_run.failures, beside_run.run_status.c_str(),
              beside_run.run_seconds);
  const bool health_beside_readers =
      beside_run.health_failures == 0 && beside_run.health_p99_ms < HEALTH_BESIDE_READERS_GOAL_MS;
  std::printf(
      "  health beside %d lineage readers and a run: p99 %.1f ms, failures %d (goal p99 < %.0f "
      "ms) %s\n",
      GRAPH_READERS, beside_run.health_p99_ms, beside_run.health_failures,
      HEALTH_BESIDE_READERS_GOAL_MS, health_beside_readers ? "PASS" : "FAIL");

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
  const bool hardened = plain.failures == 0 && hostile.failures == 0 && plain.p99_ms < 2000 &&
                        hostile.p99_ms < 2000 && health_failures == 0 && health_ms < 1000 &&
                        peak_mb < 500 && slow_body_health_failures == 0 &&
                        slow_body_health_p99 < 1000 && beside_run.failures == 0 &&
                        health_beside_readers && beside_run.run_status == "succeeded";
  const bool ok = failures == 0 && mismatches == 0 && tasks == static_cast<std::size_t>(CLIENTS) &&
                  lines == 2 * CLIENTS && overview && overview->status == 200 && hardened;
  return ok ? 0 : 1;
}
