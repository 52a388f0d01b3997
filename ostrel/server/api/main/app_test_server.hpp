#pragma once
// The whole web application on a local port for tests, over a fresh data directory, with the
// request log's records kept for inspection.
#include <httplib.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/api/main/app.hpp"
#include "ostrel/server/api/main/serve.hpp"
#include "ostrel/server/logging_config.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::api::main::testing {

class AppServer : public ::testing::Test {
 protected:
  // Runs before the application is built (a front end to place, ...).
  virtual void prepare(const std::filesystem::path& /*frontend*/) {}
  // Runs on the built application before it serves (extra routes for a test, ...).
  virtual void customise(App& /*app*/) {}

  void SetUp() override {
    std::filesystem::create_directories(frontend_dir());
    prepare(frontend_dir());
    logging_config::set_threshold("ostrel.server.api", logging_config::Level::DEBUG);
    log_ = logging_config::logger("ostrel.server.api");
    log_->sinks().push_back(records_);
    app_ = build_app({.setup_logging = false});
    customise(*app_);
    attach(*app_, server_);
    port_ = server_.bind_any("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the listener runs would be lost.
    while (!server_.is_running()) std::this_thread::yield();
  }

  void TearDown() override {
    server_.stop();
    if (thread_.joinable()) thread_.join();
    auto& sinks = log_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), records_), sinks.end());
  }

  std::filesystem::path frontend_dir() const { return temp_.path() / "frontend"; }
  std::filesystem::path data_dir() const { return temp_.path() / "data"; }

  httplib::Client client() const {
    httplib::Client out("127.0.0.1", port_);
    out.set_read_timeout(60, 0);
    return out;
  }

  // Lines of the request log written so far: "LEVEL|message".
  std::vector<std::string> log_lines() const {
    std::vector<std::string> out;
    for (const auto& record : records_->last_raw()) {
      out.push_back(std::string(spdlog::level::to_string_view(record.level).data()) + "|" +
                    std::string(record.payload.begin(), record.payload.end()));
    }
    return out;
  }

  static Json body(const httplib::Result& res) { return Json::parse(res->body); }

  ostrel::test_support::TempDir temp_;
  ostrel::test_support::ScopedEnv data_env_{"OSTREL_DATA_DIR", (temp_.path() / "data").c_str()};
  ostrel::test_support::ScopedEnv static_env_{"OSTREL_STATIC_DIR",
                                              (temp_.path() / "frontend").c_str()};
  std::unique_ptr<App> app_;
  int port_ = 0;

 private:
  std::shared_ptr<spdlog::logger> log_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> records_ =
      std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000);
  routing::ApiHttpServer server_;
  std::thread thread_;
};

}  // namespace ostrel::server::api::main::testing
