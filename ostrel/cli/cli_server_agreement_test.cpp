/*
 * Feeds each SQL sample to the `analyze` command and to POST /api/analyze and expects equal JSON.
 * The samples include an unterminated string, so input that is not well formed must agree too.
 */
#include <string>

#include "ostrel/cli/cli_run_test.hpp"
#include "ostrel/server/api/routers/test_server.hpp"

namespace ostrel::cli {
namespace {

class CliAndServer : public server::api::routers::testing::RouteServer {};

// Both go through one builder: the same value but for the analysis's id and time.
TEST_F(CliAndServer, AnalyzeGivesTheValueThePostRouteGives) {
  for (const std::string sql :
       {"SELECT x, y + 1 AS z FROM t1", "WITH c AS (SELECT a FROM s) SELECT a, 'k' AS k FROM c",
        "INSERT INTO t2 (a, b) SELECT x, y + 1 FROM t1", "SELECT 'unterminated"}) {
    const auto cli = testing::run_cli({"analyze", "-d", "mysql", "-s", sql}, data_.path());
    ASSERT_TRUE(cli.code == 0 || cli.code == 1) << cli.err;
    Json from_cli = Json::parse(cli.out);
    auto res = post_json("/api/analyze", {{"sql", sql}, {"dialect", "mysql"}});
    ASSERT_EQ(res->status, 200);
    Json from_server = body(res);
    for (Json* out : {&from_cli, &from_server}) {
      out->erase("analysis_id");
      out->erase("created_at");
    }
    EXPECT_EQ(from_cli, from_server) << sql;
    // Warnings make the command exit with 1 though it still prints its result, so the code is
    // checked against the server's warning list.
    EXPECT_EQ(cli.code, from_server["warnings"].empty() ? 0 : 1);
  }
}

}  // namespace
}  // namespace ostrel::cli
