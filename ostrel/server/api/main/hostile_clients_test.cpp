// The whole application under clients that send too much, too slowly or more than they
// declare, over real sockets: refusals come at once and close the connection, nothing unread
// is taken for a request, and waiting clients do not stall anyone else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/api/main/app_test_server.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"
#include "ostrel/server/testing/raw_client.hpp"

namespace ostrel::server::api::main {
namespace {

using server::testing::RawClient;

class HostileClients : public testing::AppServer {};

// The header lines of each reply in `replies`, by their status lines.
int header_count(const std::string& replies, const std::string& name) {
  int count = 0;
  std::size_t at = 0;
  while ((at = replies.find("\r\n", at)) != std::string::npos) {
    at += 2;
    if (replies.compare(at, name.size() + 1, name + ":") == 0) ++count;
  }
  return count;
}

const std::string HEALTH = "GET /api/health HTTP/1.1\r\nHost: t\r\n\r\n";

TEST_F(HostileClients, WhatARouteLeavesUnreadIsNeverTakenForARequest) {
  const std::string over = std::to_string(routing::DEFAULT_MAX_BODY_BYTES + 1);
  struct Case {
    std::string name;
    std::string head;
    std::string status;
  };
  const std::vector<Case> cases = {
      // Refused as soon as the length is read.
      {"declared too long",
       "POST /api/analyze HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
       "Content-Length: " +
           over + "\r\n\r\n",
       "HTTP/1.1 413 "},
      // Refused before the handler reads its body.
      {"unread upload",
       "POST /api/v1/datasources/upload HTTP/1.1\r\nHost: t\r\nContent-Length: " +
           std::to_string(HEALTH.size()) + "\r\n\r\n",
       "HTTP/1.1 401 "},
  };
  for (const Case& c : cases) {
    RawClient client(port_);
    ASSERT_TRUE(client.connected());
    // The "body" is a request of its own; answering it would mean it was parsed as one.
    client.send(c.head + HEALTH);
    const std::string replies = client.read_all();
    EXPECT_EQ(replies.rfind(c.status, 0), 0u) << c.name << "\n" << replies;
    EXPECT_EQ(RawClient::occurrences(replies, "HTTP/1.1 "), 1) << c.name << "\n" << replies;
    EXPECT_EQ(header_count(replies, "Connection"), 1) << c.name;
    EXPECT_NE(replies.find("Connection: close"), std::string::npos) << c.name;
    EXPECT_TRUE(client.closed_by_server()) << c.name;
  }
}

// Without a length or a coding a request has no body: it is answered as an empty one, at once,
// and the connection serves the next request.
TEST_F(HostileClients, APostWithoutABodyIsAnsweredAsAnEmptyOne) {
  std::vector<std::string> answers;
  for (const std::string& framing : {std::string(), std::string("Content-Length: 0\r\n")}) {
    RawClient raw(port_);
    ASSERT_TRUE(raw.connected());
    raw.send("POST /api/analyze HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n" +
             framing + "\r\n" + HEALTH);
    const std::string replies = raw.read_until("\"status\"", 1);
    EXPECT_EQ(replies.rfind("HTTP/1.1 422 ", 0), 0u) << framing << replies;
    EXPECT_EQ(RawClient::occurrences(replies, "HTTP/1.1 200 "), 1) << replies;
    const std::size_t body = replies.find("\r\n\r\n") + 4;
    answers.push_back(replies.substr(body, replies.find("HTTP/1.1 200 ") - body));
  }
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_NE(answers[0].find("\"loc\":[\"body\""), std::string::npos) << answers[0];
}

TEST_F(HostileClients, EveryReplyCarriesOneConnectionHeader) {
  struct Case {
    std::string name;
    std::string requests;
    int replies;
    std::string connection;
  };
  const std::vector<Case> cases = {
      {"kept alive, pipelined", HEALTH + HEALTH, 2, "keep-alive"},
      {"asked to close", "GET /api/health HTTP/1.1\r\nConnection: close\r\n\r\n", 1, "close"},
      {"asked to close a refusal",
       "POST /api/analyze HTTP/1.1\r\nConnection: close\r\nContent-Length: " +
           std::to_string(routing::DEFAULT_MAX_BODY_BYTES + 1) + "\r\n\r\n",
       1, "close"},
      {"HTTP/1.0", "GET /api/health HTTP/1.0\r\n\r\n", 1, "close"},
  };
  for (const Case& c : cases) {
    RawClient client(port_);
    client.send(c.requests);
    const std::string replies = client.read_until("\r\n\r\n", c.replies);
    EXPECT_EQ(RawClient::occurrences(replies, "HTTP/1."), c.replies) << c.name << "\n" << replies;
    EXPECT_EQ(header_count(replies, "Connection"), c.replies) << c.name << "\n" << replies;
    EXPECT_EQ(RawClient::occurrences(replies, "Connection: " + c.connection), c.replies)
        << c.name << "\n"
        << replies;
  }
}

TEST_F(HostileClients, AnEndlessHeaderLineIsRefusedWithoutBeingHeld) {
  RawClient raw(port_);
  raw.send("GET /api/health HTTP/1.1\r\nX-Endless: ");
  // Far past any limit; the server stops taking it once it has answered.
  const std::string chunk(64 << 10, 'a');
  for (int i = 0; i < 64 && raw.send(chunk); ++i) {
  }
  const std::string reply = raw.read_all();
  EXPECT_EQ(reply.rfind("HTTP/1.1 431 ", 0), 0u) << reply.substr(0, 200);
  EXPECT_TRUE(raw.closed_by_server());
  // The server still serves.
  auto health = client().Get("/api/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
}

TEST_F(HostileClients, SlowClientsHoldNoWorkerThatOthersNeed) {
  // Heads that never end and bodies that never end, a byte at a time.
  for (const std::string start : {"GET /api/health HTTP/1.1\r\nX-Slow: a",
                                  "POST /api/analyze HTTP/1.1\r\nContent-Type: application/json\r\n"
                                  "Content-Length: 100000\r\n\r\n{"}) {
    std::vector<std::unique_ptr<RawClient>> slow;
    for (std::size_t i = 0; i < 200; ++i) {
      slow.push_back(std::make_unique<RawClient>(port_));
      ASSERT_TRUE(slow.back()->connected());
      slow.back()->send(start);
    }
    for (int round = 0; round < 5; ++round) {
      httplib::Client fast = client();
      fast.set_read_timeout(5, 0);
      auto health = fast.Get("/api/health");
      ASSERT_TRUE(health) << "round " << round << " of " << start;
      EXPECT_EQ(health->status, 200);
      for (auto& one : slow) one->send(" ");
    }
  }
}

// Large bodies sent slowly: what the front cannot hold for a client is refused at once rather
// than handed to a worker to wait on, so a signed-in caller is served beside them.
TEST_F(HostileClients, SlowSendersOfLargeBodiesAreRefusedAndHoldNoWorker) {
  using namespace std::chrono_literals;
  const httplib::Headers admin = admin_headers("beside");
  struct Case {
    std::string name;
    std::string head;
    std::size_t body_bytes;
    std::size_t held;  // how many the server takes on before it refuses
  };
  const std::size_t analysis_bytes = std::size_t{60} << 20;
  const std::size_t upload_bytes = routing::DEFAULT_MAX_BODY_BYTES + 1;
  const std::vector<Case> cases = {
      // Read by the front, up to the client address's share of its budget.
      {"anonymous analyses",
       "POST /api/analyze HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
       "Content-Length: " +
           std::to_string(analysis_bytes) + "\r\n\r\n{\"sql\": \"",
       analysis_bytes, routing::RequestFrontOptions{}.address_body_budget / analysis_bytes},
      // Streamed by workers, up to half of them.
      {"signed-in uploads",
       "POST /api/v1/datasources/upload HTTP/1.1\r\nHost: t\r\nAuthorization: " +
           admin.find("Authorization")->second +
           "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
           std::to_string(upload_bytes) + "\r\n\r\n--b\r\n",
       upload_bytes, std::max<std::size_t>(1, routing::worker_thread_count() / 2)},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<RawClient>> slow;
    const std::size_t senders = c.held + 10;
    for (std::size_t i = 0; i < senders; ++i) {
      slow.push_back(std::make_unique<RawClient>(port_));
      ASSERT_TRUE(slow.back()->connected());
      slow.back()->send(c.head);
      // In order: the first ones take what there is room for.
      std::this_thread::sleep_for(20ms);
    }
    std::size_t refused = 0;
    for (auto& one : slow) {
      const std::string reply = one->read_until("\r\n\r\n", 1, 300ms);
      if (reply.rfind("HTTP/1.1 503 ", 0) == 0) {
        ++refused;
        EXPECT_NE(reply.find("Retry-After: "), std::string::npos) << reply;
      } else {
        EXPECT_EQ(reply, "") << c.name;
      }
    }
    EXPECT_EQ(refused, senders - c.held) << c.name;
    for (int round = 0; round < 3; ++round) {
      httplib::Client fast = client();
      fast.set_read_timeout(5, 0);
      auto me = fast.Get("/api/v1/auth/me", admin);
      ASSERT_TRUE(me) << c.name << " round " << round;
      EXPECT_EQ(me->status, 200) << c.name;
      for (auto& one : slow) one->send(std::string(8 << 10, ' '));
    }
  }
}

TEST_F(HostileClients, AChunkedBodyWithExtensionsIsReadLikeAnyOther) {
  const std::string json = R"({"sql": "SELECT a FROM t", "dialect": "mysql"})";
  std::ostringstream size;
  size << std::hex << json.size();
  RawClient raw(port_);
  raw.send(
      "POST /api/analyze HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
      "Transfer-Encoding: chunked\r\n\r\n" +
      size.str() + ";note=x\r\n" + json + "\r\n0\r\n\r\n" + HEALTH);
  const std::string replies = raw.read_until("\r\n\r\n", 2);
  EXPECT_EQ(replies.rfind("HTTP/1.1 200 ", 0), 0u) << replies.substr(0, 300);
  EXPECT_EQ(RawClient::occurrences(replies, "HTTP/1.1 200 "), 2) << replies.substr(0, 300);
}

TEST_F(HostileClients, DeeplyNestedBodiesAre422AndTheServerLivesOn) {
  const httplib::Headers admin = admin_headers("nest");
  const std::string nested = std::string(100'000, '[') + std::string(100'000, ']');
  struct Case {
    std::string path;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/api/analyze", R"({"dialect": "mysql", "sql": )" + nested + "}"},
      {"/api/v1/auth/login/json", R"({"password": "x", "username": )" + nested + "}"},
      {"/api/v1/tasks", R"({"title": "t", "tags": )" + nested + "}"},
      {"/api/v1/auth/policies", R"({"name": "p", "rules": )" + nested + "}"},
      {"/api/v1/subscriptions", R"({"event_types": )" + nested + "}"},
      {"/api/v1/auth/assets", R"({"fqn": "a.b", "custom_properties": )" + nested + "}"},
      {"/api/v1/datasources",
       R"({"name": "d", "type": "sqlite", "connection_params": )" + nested + "}"},
  };
  for (const Case& c : cases) {
    auto res = client().Post(c.path, admin, c.body, "application/json");
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, 422) << c.path << " " << res->body.substr(0, 200);
  }
  auto health = client().Get("/api/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
}

}  // namespace
}  // namespace ostrel::server::api::main
