#pragma once
// A real HTTP server on a local port for the route tests, its route table holding the package
// routers and the lineage router, with the data directory in a fresh
// temporary folder and fakes for the caller check and the data-source list.
#include <httplib.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/api/routers/lineage/lineage.hpp"
#include "ostrel/server/api/routers/routers.hpp"
#include "ostrel/server/api/routing/catch_all.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"
#include "ostrel/server/testing/temp_dir.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::testing {

inline constexpr const char* GOOD_TOKEN = "Bearer good";

class RouteServer : public ::testing::Test {
 protected:
  void SetUp() override {
    include_package_routers(table_);
    table_.include_router(
        lineage::router(
            {.current_user =
                 [](const httplib::Request& req) {
                   if (req.get_header_value("Authorization") != GOOD_TOKEN) {
                     throw HttpError(401, "Not authenticated", {{"WWW-Authenticate", "Bearer"}});
                   }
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
    if (with_token) headers.emplace("Authorization", GOOD_TOKEN);
    return client().Get(path, headers);
  }

  httplib::Result post_json(const std::string& path, const Json& body) const {
    return client().Post(path, body.dump(), "application/json");
  }

  static Json body(const httplib::Result& res) { return Json::parse(res->body); }

  std::filesystem::path data_path(const std::string& name) const { return data_.path() / name; }

  server::testing::TempDir data_;
  server::testing::ScopedEnv data_env_{"OSTREL_DATA_DIR", data_.path().c_str()};
  std::vector<lineage::DataSourceRecord> datasources_;

 private:
  routing::RouteTable table_;
  routing::ApiHttpServer server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace ostrel::server::api::routers::testing
