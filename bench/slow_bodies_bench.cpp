// A signed-in caller beside slow senders of large bodies: /api/v1/auth/me is timed alone, then
// beside 40 anonymous connections that each declare a 60 MiB analysis body and send it at 8 KiB/s
// from one client address, on an in-process server over loopback. Prints the mean and slowest
// time of 100 requests each way and how many of the 40 were refused at once. Arguments are
// ignored.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/in_process_server.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/server/testing/raw_client.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using ostrel::server::testing::RawClient;

struct Times {
  double mean_ms = 0;
  double slowest_ms = 0;
  int failures = 0;
};

Times time_me(int port, const httplib::Headers& caller) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(60, 0);
  Times out;
  double total = 0;
  for (int i = 0; i < 100; ++i) {
    const auto begin = Clock::now();
    const auto res = client.Get("/api/v1/auth/me", caller);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    if (!res || res->status != 200) ++out.failures;
    total += ms;
    out.slowest_ms = std::max(out.slowest_ms, ms);
  }
  out.mean_ms = total / 100;
  return out;
}

}  // namespace

int main() {
  const ostrel::bench::InProcessServer server;
  const int port = server.port;
  ostrel::storage::get_user_store().create_user("bench-me", "me", "me@example.com", "x",
                                                ostrel::catalog::Role::VIEWER);
  const httplib::Headers caller = {
      {"Authorization",
       "Bearer " + ostrel::server::auth::core::create_access_token({{"sub", "bench-me"}})}};
  const Times idle = time_me(port, caller);

  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<RawClient>(port));
    slow.back()->send(
        "POST /api/analyze HTTP/1.1\r\nHost: b\r\nContent-Type: application/json\r\n"
        "Content-Length: " +
        std::to_string(std::size_t{60} << 20) + "\r\n\r\n{\"sql\": \"");
  }
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    const std::string chunk(8 << 10, ' ');
    while (!done) {
      for (auto& one : slow) one->send(chunk);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  int refused = 0;
  for (auto& one : slow) {
    if (one->read_until("\r\n\r\n", 1, std::chrono::milliseconds(50)).rfind("HTTP/1.1 503", 0) ==
        0) {
      ++refused;
    }
  }
  const Times beside = time_me(port, caller);
  done = true;
  trickle.join();
  std::printf("/api/v1/auth/me alone:               mean %.2f ms, slowest %.2f ms, %d failed\n",
              idle.mean_ms, idle.slowest_ms, idle.failures);
  std::printf("beside 40 slow 60 MiB bodies:        mean %.2f ms, slowest %.2f ms, %d failed\n",
              beside.mean_ms, beside.slowest_ms, beside.failures);
  std::printf("slow senders refused at once with 503: %d of 40\n", refused);
  slow.clear();
  return 0;
}
