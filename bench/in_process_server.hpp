#pragma once
// The whole application on a loopback port for benchmarks, over a fresh data directory, while
// the object lives.
#include <memory>
#include <thread>

#include "ostrel/server/api/main/app.hpp"
#include "ostrel/server/api/main/serve.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::bench {

struct InProcessServer {
  test_support::TempDir data;
  test_support::ScopedEnv data_env{"OSTREL_DATA_DIR", data.path().c_str()};
  test_support::ScopedEnv secret{"OSTREL_SECRET_KEY", "bench-secret"};
  std::unique_ptr<server::api::main::App> app =
      server::api::main::build_app({.setup_logging = false});
  server::api::routing::ApiHttpServer http;
  int port = 0;
  std::thread listener;

  InProcessServer() {
    server::api::main::attach(*app, http);
    port = http.bind_any("127.0.0.1");
    listener = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::yield();
  }
  ~InProcessServer() {
    http.stop();
    listener.join();
  }
};

}  // namespace ostrel::bench
