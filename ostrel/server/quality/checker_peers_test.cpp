// What the checker sends where a source's address leads somewhere else: the address rules are
// asked before any connection, and what a peer answers never reaches the result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/server/quality/checker.hpp"
#include "ostrel/server/source_access/source_address.hpp"
#include "ostrel/server/testing/peers.hpp"

namespace ostrel::server::quality {
namespace {

using server::testing::HttpAnswerer;
using server::testing::ScopedVariable;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* PASSWORD = "s3cr3t-pw";

catalog::DataSource source(catalog::DataSourceType type, const std::string& host, int port) {
  catalog::DataSource ds;
  ds.id = "ds";
  ds.type = type;
  ds.host = host;
  ds.port = port;
  ds.database = "shop";
  ds.username = "probe";
  return ds;
}

// One completeness rule is enough to make the checker open a connection. The three-second limits
// keep a silent peer from holding up the test.
Json check(const catalog::DataSource& ds) {
  return QualityChecker("shop.public.orders", ds, std::string(PASSWORD),
                        {.connect_seconds = 3, .query_seconds = 3})
      .run({{"id", "p1"}, {"rules", {{"completeness", true}}}});
}

// EXPECT does not stop the test, so a wrong status is reported with the whole result and the
// caller still has a text to compare, empty when details hold no error.
std::string error_of(const Json& result) {
  EXPECT_EQ(result["status"], "fail") << result.dump();
  return result["details"].value("error", "");
}

TEST(CheckerPeers, APeerThatIsNoDatabaseIsToldByItsClassWithoutItsReply) {
  const HttpAnswerer listener;
  catalog::DataSource clickhouse =
      source(catalog::DataSourceType::CLICKHOUSE, "127.0.0.1", listener.port());
  // Without this choice the request would go out over TLS, and there would be no HTTP status to
  // report.
  clickhouse.connection_params = {{"protocol", "http"}};
  const std::vector<std::pair<catalog::DataSource, std::string>> cases = {
      {source(catalog::DataSourceType::POSTGRESQL, "127.0.0.1", listener.port()),
       "The server did not answer as PostgreSQL does"},
      {source(catalog::DataSourceType::MYSQL, "127.0.0.1", listener.port()),
       "The server did not answer as MySQL does"},
      {clickhouse, "ClickHouse answered HTTP 400"},
      {source(catalog::DataSourceType::POSTGRESQL, "127.0.0.1", server::testing::free_port()),
       "Could not connect to the server"},
  };
  // The equality pins the whole text. The two searches state separately that neither the peer's
  // words nor the password may show, and still hold if a text is reworded.
  for (const auto& [ds, told] : cases) {
    const std::string error = error_of(check(ds));
    EXPECT_EQ(error, told) << catalog::to_string(ds.type);
    EXPECT_THAT(error, Not(HasSubstr("Hidden-Body")));
    EXPECT_THAT(error, Not(HasSubstr(PASSWORD)));
  }
}

// The TCP cases share one listener whose count is read last: zero connections shows that each
// refusal came before connecting, not after a failed exchange.
TEST(CheckerPeers, AnAddressOutsideTheRulesIsNeverConnectedTo) {
  const HttpAnswerer listener;
  {
    const ScopedVariable networks(source_access::SOURCE_NETWORKS_VARIABLE, "10.0.0.0/8");
    for (catalog::DataSourceType type :
         {catalog::DataSourceType::POSTGRESQL, catalog::DataSourceType::MYSQL,
          catalog::DataSourceType::CLICKHOUSE}) {
      EXPECT_EQ(error_of(check(source(type, "127.0.0.1", listener.port()))),
                "The host is not on a network data sources may use")
          << catalog::to_string(type);
    }
  }
  // The server's own sockets, and fields that would end a protocol line.
  EXPECT_THAT(error_of(check(source(catalog::DataSourceType::POSTGRESQL, "/tmp", 5432))),
              HasSubstr("Unix socket sources are not allowed"));
  // MySQL clients take the name localhost to mean the Unix socket, as PostgreSQL's do a host that
  // starts with a slash, so neither would go over TCP.
  EXPECT_THAT(error_of(check(source(catalog::DataSourceType::MYSQL, "localhost", 3306))),
              HasSubstr("Unix socket sources are not allowed"));
  catalog::DataSource broken =
      source(catalog::DataSourceType::POSTGRESQL, "127.0.0.1", listener.port());
  // Written into an HTTP header, this name would end its line after probe and start a second
  // header, X, with the value y.
  broken.username = "probe\r\nX: y";
  EXPECT_EQ(error_of(check(broken)),
            "Connection fields may not contain line breaks or NUL characters");
  EXPECT_EQ(listener.connections(), 0);
}

// Without the source's choice of plain HTTP, ClickHouse is asked over TLS: the password never
// travels in clear to a listener that speaks plain HTTP.
TEST(CheckerPeers, ClickHouseTakesTlsUnlessTheSourceChoosesPlainHttp) {
  const HttpAnswerer listener;
  // A TLS handshake cannot succeed against a plain HTTP listener, so no status is read from it.
  // The exact error text is left open here.
  const std::string error =
      error_of(check(source(catalog::DataSourceType::CLICKHOUSE, "127.0.0.1", listener.port())));
  EXPECT_THAT(error, Not(HasSubstr("HTTP 400")));
  EXPECT_THAT(error, Not(HasSubstr("Hidden-Body")));
}

}  // namespace
}  // namespace ostrel::server::quality
