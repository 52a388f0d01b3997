// Memory an analysis holds for its request bytes, and what analyses running at once hold.
//
// First, each size of a mixed MySQL script is analysed alone in a child process of its own, from
// the request body through the reply text as POST /api/analyze does: the growth of its peak
// resident memory over what the warmed process held, divided by the body's bytes, is the ratio
// the analyses' budget counts by. Then, in a child process with a budget of 300 MB, 40 clients
// post a 302 KB script at once: the peak growth over the idle server, divided by the budget, is
// how far analyses admitted together pass it. Then 8 clients post the largest script at once to
// an in-process server over loopback, and the server's peak memory is printed beside the budget.
// Arguments are ignored.
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/in_process_server.hpp"
#include "bench/mixed_script.hpp"
#include "bench/peak_memory.hpp"
#include "ostrel/server/api/main/app.hpp"
#include "ostrel/server/api/main/serve.hpp"
#include "ostrel/server/api/routers/analyze/analysis_budget.hpp"
#include "ostrel/server/api/routers/analyze/analyze.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace {

namespace analyze = ostrel::server::api::routers::analyze;
namespace routing = ostrel::server::api::routing;
using ostrel::Json;

std::string mixed_body(std::size_t bytes) {
  std::string sql;
  for (std::size_t i = 0; sql.size() < bytes; ++i) ostrel::bench::append_mixed_statement(sql, i);
  return Json{{"sql", sql}, {"dialect", "mysql"}}.dump();
}

// The body read as the route reads it, so that the decoded request counts as it does there.
ostrel::server::api::schemas::AnalyzeRequest analyze_request(const std::string& body) {
  return ostrel::server::api::schemas::AnalyzeRequest::from_json(Json::parse(body));
}

// A line of /proc/self/status in kB: VmRSS, VmHWM.
long status_kb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return 0;
}

// The peak growth, in bytes, of one analysis of `body` in a fresh child process.
long analysis_growth(const std::string& body) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    analyze::analyze(analyze_request(R"({"sql": "SELECT a FROM t", "dialect": "mysql"})"));
    const long before = status_kb("VmRSS:");
    // The peak starts again from here.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::string reply = analyze::analyze(analyze_request(body));
    const long growth = (status_kb("VmHWM:") - before) * 1024;
    (void)!write(out[1], &growth, sizeof growth);
    _exit(reply.empty() ? 1 : 0);
  }
  long growth = -1;
  (void)!read(out[0], &growth, sizeof growth);
  waitpid(child, nullptr, 0);
  close(out[0]);
  close(out[1]);
  return growth;
}

// Posts `body` from `clients` clients at once, each trying again after a 503; how many got 200.
int post_at_once(int port, const std::string& body, std::size_t clients) {
  std::vector<std::thread> threads;
  std::vector<int> statuses(clients, 0);
  for (std::size_t i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(600, 0);
      // A refused one tries again after the Retry-After it was given.
      for (int attempt = 0; attempt < 100; ++attempt) {
        const auto res = client.Post("/api/analyze", body, "application/json");
        statuses[i] = res ? res->status : -1;
        if (statuses[i] != 503) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  int answered = 0;
  for (int status : statuses) answered += status == 200 ? 1 : 0;
  return answered;
}

// 40 analyses of 302 KB under a budget of 300 MB, in a child process whose budget is set before
// its first use.
void budgeted_at_once() {
  // What is printed so far is printed once, not again by the child.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    setenv(analyze::ANALYSIS_BUDGET_VARIABLE, "300000000", 1);
    const std::string body = mixed_body(302'000);
    ostrel::bench::InProcessServer server;
    const long idle = status_kb("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    const int answered = post_at_once(server.port, body, 40);
    const long peak = status_kb("VmHWM:");
    const double budget_mb = static_cast<double>(analyze::configured_analysis_budget()) / 1e6;
    const double growth_mb = static_cast<double>(peak - idle) * 1024 / 1e6;
    std::printf(
        "40 at once of %zu bytes under a %.0f MB budget: %d answered 200; peak %.0f MB, idle "
        "server %.0f MB, growth %.0f MB = %.2f x the budget\n",
        body.size(), budget_mb, answered, static_cast<double>(peak) * 1024 / 1e6,
        static_cast<double>(idle) * 1024 / 1e6, growth_mb, growth_mb / budget_mb);
    std::fflush(stdout);
    _exit(answered == 40 ? 0 : 1);
  }
  waitpid(child, nullptr, 0);
}

}  // namespace

int main() {
  std::printf("alone, in a child process each (body bytes, peak growth, growth per byte):\n");
  std::string largest;
  for (const std::size_t bytes :
       {std::size_t{250'000}, std::size_t{1'000'000}, std::size_t{2'600'000}}) {
    const std::string body = mixed_body(bytes);
    const long growth = analysis_growth(body);
    std::printf("  %8zu bytes  %6.1f MB  %6.1f\n", body.size(), static_cast<double>(growth) / 1e6,
                static_cast<double>(growth) / static_cast<double>(body.size()));
    largest = body;
  }
  std::printf("the budget counts %zu bytes of memory for each request byte\n",
              analyze::EXPECTED_MEMORY_PER_REQUEST_BYTE);

  budgeted_at_once();

  ostrel::bench::InProcessServer server;
  const long idle_mb = ostrel::bench::peak_rss_mb();
  const int answered = post_at_once(server.port, largest, 8);
  std::printf(
      "8 at once of %zu bytes: %d answered 200; peak %ld MB (idle server %ld MB), "
      "budget %zu MB\n",
      largest.size(), answered, ostrel::bench::peak_rss_mb(), idle_mb,
      analyze::configured_analysis_budget() >> 20);
  return 0;
}
