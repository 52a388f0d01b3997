#pragma once
// A real HTTP server on a local port for the route tests, its route table holding the package
// routers and the lineage router, with the data directory in a fresh temporary folder, a fake
// for the data-source list and a signed-in viewer whose token `get` sends when asked. The user
// store and the signing secret are the program's, fixed at their first use.
#include <httplib.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/api/routers/lineage/lineage.hpp"
#include "ostrel/server/api/routers/routers.hpp"
#include "ostrel/server/api/routing/catch_all.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"
#include "ostrel/server/auth/core/auth_test_env.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::api::routers::testing {

inline constexpr const char* VIEWER_ID = "route-test-viewer";

// "Bearer <token>" of an active viewer, made on first use.
inline const std::string& viewer_token() {
  static const std::string token = [] {
    server::auth::core::testing::auth_test_environment();
    storage::UserStore& users = storage::get_user_store();
    if (!users.get_user(VIEWER_ID)) {
      users.create_user(VIEWER_ID, "route-viewer", "route-viewer@example.com", "x",
                        catalog::Role::VIEWER);
    }
    return "Bearer " + server::auth::core::create_access_token({{"sub", VIEWER_ID}});
  }();
  return token;
}

class RouteServer : public ::testing::Test {
 protected:
  void SetUp() override {
    include_package_routers(table_);
    table_.include_router(lineage::router({.current_user =
                                               [](const httplib::Request& req) {
                                                 server::auth::core::get_current_active_user(req);
                                               },
                                           .list_datasources = [this] { return datasources_; }}),
                          API_PREFIX);
    routing::route_everything_to(
        server_, [this](const httplib::Request& req, httplib::Response& res) {
          try {
            table_.dispatch(req, res);
          } catch (const std::exception&) {
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain; charset=utf-8");
          }
        });
    port_ = server_.bind_any("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }

  void TearDown() override {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  httplib::Client client() const {
    httplib::Client out("127.0.0.1", port_);
    out.set_read_timeout(60, 0);
    return out;
  }

  httplib::Result get(const std::string& path, bool with_token = false) const {
    httplib::Headers headers;
    if (with_token) headers.emplace("Authorization", token_);
    return client().Get(path, headers);
  }

  httplib::Result post_json(const std::string& path, const Json& body) const {
    return client().Post(path, body.dump(), "application/json");
  }

  static Json body(const httplib::Result& res) { return Json::parse(res->body); }

  std::filesystem::path data_path(const std::string& name) const { return data_.path() / name; }

  // Made before the data directory below is set for the test: the user store keeps its own.
  const std::string token_ = viewer_token();
  ostrel::test_support::TempDir data_;
  ostrel::test_support::ScopedEnv data_env_{"OSTREL_DATA_DIR", data_.path().c_str()};
  std::vector<lineage::DataSourceRecord> datasources_;

 private:
  routing::RouteTable table_;
  routing::ApiHttpServer server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace ostrel::server::api::routers::testing
