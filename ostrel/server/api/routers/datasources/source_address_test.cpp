// What a connection test tells about the network it reaches: the class of a failure without the
// peer's bytes, socket paths only where allowed, and only the networks an operator lists.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "ostrel/server/api/routers/datasources/datasources.hpp"
#include "ostrel/server/api/routers/ingestion_support/testing/ingestion_server.hpp"
#include "ostrel/server/source_access/source_address.hpp"
#include "ostrel/server/testing/peers.hpp"

namespace ostrel::server::api::routers::datasources {
namespace {

using server::testing::free_port;
using server::testing::HttpAnswerer;
using server::testing::ScopedVariable;

class SourceAddresses : public ingestion_support::testing::IngestionServer {
 protected:
  std::vector<routing::Router> routers() override { return {datasources::router()}; }

  // Posts an unsaved connection test that has to fail and returns the reply, so that the caller
  // can check which failure was reported.
  Json test(const Json& fields) {
    Json reply = body(call("POST", "/api/v1/datasources/test", editor_, fields));
    EXPECT_EQ(reply["success"], false) << fields;
    return reply;
  }
};

TEST_F(SourceAddresses, AFailureSaysWhatFailedWithoutThePeersBytes) {
  // This peer accepts the connection but does not speak a database protocol, which must read
  // differently from a port that refuses the connection.
  HttpAnswerer web;
  const int closed = free_port();
  struct Case {
    std::string type;
    int port;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"postgres", web.port(), "The server did not answer as PostgreSQL does"},
      {"mysql", web.port(), "The server did not answer as MySQL does"},
      {"clickhouse", web.port(), "The server did not answer as ClickHouse does"},
      // A refused port reads as any other unreachable one.
      {"postgres", closed, "Could not connect to the server"},
      {"mysql", closed, "Could not connect to the server"},
      {"clickhouse", closed, "Could not connect to the server"},
  };
  for (const Case& c : cases) {
    const Json reply = test({{"type", c.type},
                             {"host", "127.0.0.1"},
                             {"port", c.port},
                             {"database", "d"},
                             {"username", "u"},
                             {"password", "p"}});
    // Comparing the whole message also proves that nothing the peer sent was appended to it.
    EXPECT_EQ(reply["message"], c.message) << c.type << " " << c.port;
    EXPECT_EQ(reply["code"], 400);
  }
}

TEST_F(SourceAddresses, SocketHostsAreRefusedUnlessAllowed) {
  const std::string refusal =
      "Unix socket sources are not allowed: give a network host (OSTREL_ALLOW_SOCKET_SOURCES=1 "
      "allows them)";
  const std::vector<std::pair<std::string, std::string>> hosts = {
      {"postgres", "/tmp"},           {"postgres", ""},     {"postgres", "@abstract"},
      {"postgres", "127.0.0.1,/tmp"}, {"redshift", "/run"}, {"mysql", "localhost"},
      {"mysql", "LocalHost"},         {"mysql", ""},        {"doris", "/tmp/mysql.sock"},
  };
  for (const auto& [type, host] : hosts) {
    const Json fields = {{"type", type}, {"host", host}, {"database", "d"}};
    EXPECT_EQ(test(fields)["message"], refusal) << type << " " << host;
    // Creating a source applies the same rule as testing one, so a socket host cannot get into the
    // store unless sockets are allowed.
    Json made = fields;
    made["name"] = "socket-" + type;
    const Json created = body(call("POST", "/api/v1/datasources", editor_, made));
    EXPECT_EQ(created["code"], 400) << created;
    EXPECT_EQ(created["message"], refusal) << type << " " << host;
  }
  // Allowed, the socket is tried; a folder without one cannot be connected to.
  ScopedVariable allowed(source_access::ALLOW_SOCKET_SOURCES_VARIABLE, "1");
  // An existing folder that holds no PostgreSQL socket. The message changing from the refusal to a
  // failed connection shows that the attempt was really made.
  const auto folder = ingestion_support::testing::DataDirEnvironment::path();
  EXPECT_EQ(test({{"type", "postgres"}, {"host", folder.string()}, {"database", "d"}})["message"],
            "Could not connect to the server");
}

TEST_F(SourceAddresses, OnlyTheListedNetworksAreReachedAfterNameResolution) {
  // With nothing listening here, the message tells the two outcomes apart: a listed address gets
  // as far as a failed connection, an unlisted one is refused beforehand.
  const int closed = free_port();
  const std::string outside = "The host is not on a network data sources may use";
  auto at = [&](const std::string& type, const std::string& host) {
    return Json{{"type", type}, {"host", host}, {"port", closed}, {"database", "d"}};
  };
  // Made while any address was allowed, then synchronised under the list.
  Json stored = at("postgres", "127.0.0.1");
  stored["name"] = "before-the-list";
  const std::string id = body(call("POST", "/api/v1/datasources", editor_, stored))["data"]["id"];
  {
    // The braces bound the variable's lifetime, so each list applies to its own block only. This
    // list has a space after the comma and the next one has none; both forms must be read.
    ScopedVariable networks(source_access::SOURCE_NETWORKS_VARIABLE, "10.0.0.0/8, fd00::/8");
    for (const char* host : {"127.0.0.1", "localhost", "::1", "127.0.0.1,10.1.2.3"}) {
      EXPECT_EQ(test(at("postgres", host))["message"], outside) << host;
    }
    EXPECT_EQ(test(at("clickhouse", "127.0.0.1"))["message"], outside);
    // The "invalid" top-level domain is reserved and does not resolve. Without an address there is
    // nothing to compare with the list, so this reads as an unreachable server.
    EXPECT_EQ(test(at("mysql", "no-such-host.invalid"))["message"],
              "Could not connect to the server");
    Json made = at("mysql", "127.0.0.1");
    made["name"] = "outside";
    EXPECT_EQ(body(call("POST", "/api/v1/datasources", editor_, made))["message"], outside);
    // The stored source passed when it was created, so this refusal comes from the check
    // sync_datasource repeats. It answers 400 before any harvest, where a failed harvest would
    // give 500.
    const Json synced = body(call("POST", "/api/v1/datasources/" + id + "/sync", editor_));
    EXPECT_EQ(synced["code"], 400) << synced;
    EXPECT_EQ(synced["message"], outside);
    EXPECT_EQ(body(call("POST", "/api/v1/datasources/" + id + "/test", editor_))["message"],
              outside);
  }
  {
    // Every address a name resolves to must be listed; a mapped IPv4 address is the IPv4 one.
    ScopedVariable networks(source_access::SOURCE_NETWORKS_VARIABLE, "127.0.0.0/8,::1/128");
    for (const char* host : {"127.0.0.1", "localhost", "::ffff:127.0.0.1", "127.9.9.9"}) {
      EXPECT_EQ(test(at("postgres", host))["message"], "Could not connect to the server") << host;
    }
  }
  // An IPv4 prefix has at most 32 bits, the second entry is no address and the third lacks its
  // length. A list that cannot be read stops the connection instead of being ignored.
  for (const char* invalid : {"10.0.0.0/33", "not-a-network", "10.0.0.0/"}) {
    ScopedVariable networks(source_access::SOURCE_NETWORKS_VARIABLE, invalid);
    EXPECT_EQ(test(at("postgres", "127.0.0.1"))["message"],
              std::string("OSTREL_SOURCE_NETWORKS holds an invalid network: ") + invalid);
  }
  // Engines the server never connects to are not judged.
  ScopedVariable networks(source_access::SOURCE_NETWORKS_VARIABLE, "10.0.0.0/8");
  // The complaint about the folder shows that the request got past the network rules even though a
  // list is set.
  EXPECT_EQ(test({{"type", "sqlite"}, {"database", "nodir/x.db"}})["message"],
            "Directory does not exist: nodir");
}

}  // namespace
}  // namespace ostrel::server::api::routers::datasources
