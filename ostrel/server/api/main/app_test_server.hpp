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
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/discussion_store/discussion_store.hpp"
#include "ostrel/storage/feed_store/feed_store.hpp"
#include "ostrel/storage/glossary_store/glossary_store.hpp"
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/storage/snapshot_store/snapshot_store.hpp"
#include "ostrel/storage/task_store/task_store.hpp"
#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/testing/temp_dir.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::main::testing {

// The catalog's stores and the signing secret are process-wide and bind to the data directory of
// their first use: they are made before any test, in a folder that lasts the whole test binary,
// rather than in the first test's folder, which goes with it.
class StoresEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<ostrel::test_support::TempDir>();
    ostrel::test_support::ScopedEnv data_env("OSTREL_DATA_DIR", dir_->path().c_str());
    storage::get_user_store();
    storage::get_asset_store();
    storage::get_datasource_store();
    storage::get_team_store();
    storage::get_glossary_store();
    storage::get_policy_store();
    storage::get_task_store();
    storage::get_feed_store();
    storage::get_discussion_store();
    storage::get_pipeline_store();
    storage::get_snapshot_store();
    auth::core::secret_key();
  }

 private:
  std::unique_ptr<ostrel::test_support::TempDir> dir_;
};

inline ::testing::Environment* const STORES_ENVIRONMENT =
    ::testing::AddGlobalTestEnvironment(new StoresEnvironment);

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

  // The bearer header of a new administrator, whose username and address start with `name`.
  static httplib::Headers admin_headers(const std::string& name) {
    const std::string id = uuid4();
    storage::get_user_store().create_user(id, name + id.substr(0, 8),
                                          name + id.substr(0, 8) + "@example.com",
                                          "$2b$12$notarealhashbutstoredonly", catalog::Role::ADMIN);
    return {{"Authorization", "Bearer " + auth::core::create_access_token({{"sub", id}})}};
  }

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
