// The request front over real sockets, with short waits: it hands on only whole heads, refuses
// oversized ones, closes heads that take too long and idle kept-alive connections, and keeps
// serving while slow clients hold connections.
#include "ostrel/server/api/routing/request_front.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "ostrel/server/api/routing/buffered_socket_stream.hpp"
#include "ostrel/server/api/routing/request_head.hpp"
#include "ostrel/server/testing/raw_client.hpp"

namespace ostrel::server::api::routing {
namespace {

using namespace std::chrono_literals;
using server::testing::RawClient;

// A listening socket whose connections go to a front that answers each whole head with
// "ok" and keeps the connection alive.
class FrontServer : public ::testing::Test {
 protected:
  void start(RequestFrontOptions options) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener_, 1024), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    front_ = std::make_unique<RequestFront>(options, [this](FrontConnection connection) {
      ++served_;
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
      ::send(connection.sock, reply.data(), reply.size(), MSG_NOSIGNAL);
      connection.buffered.erase(0, connection.head_length);
      connection.head_length = 0;
      ++connection.served;
      front_->adopt(std::move(connection));
    });
    acceptor_ = std::thread([this] {
      for (;;) {
        const int sock = ::accept(listener_, nullptr, nullptr);
        if (sock < 0) return;
        front_->adopt({.sock = sock});
      }
    });
  }

  void TearDown() override {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (acceptor_.joinable()) acceptor_.join();
    if (front_) front_->stop();
  }

  int port_ = 0;
  std::atomic<int> served_{0};

 private:
  int listener_ = -1;
  std::thread acceptor_;
  std::unique_ptr<RequestFront> front_;
};

TEST(RequestHead, EndsAtTheFirstEmptyLineAndRefusesWhatOutgrowsTheLimits) {
  const std::string line(MAX_HEAD_LINE_BYTES, 'a');
  const std::string many_headers = [] {
    std::string out = "GET / HTTP/1.1\r\n";
    while (out.size() <= MAX_HEAD_BYTES) out += "X-Filler: " + std::string(4000, 'f') + "\r\n";
    return out;
  }();
  struct Case {
    std::string bytes;
    HeadScan::State state;
    std::size_t length;
    int status;
  };
  const std::vector<Case> cases{
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\nrest", HeadScan::State::COMPLETE, 27, 0},
      {"GET / HTTP/1.1\r\nHost: a\r\n", HeadScan::State::INCOMPLETE, 0, 0},
      // A request line is no end of the head, even an empty one.
      {"\r\n", HeadScan::State::INCOMPLETE, 0, 0},
      {"GET /" + line + " HTTP/1.1\r\n\r\n", HeadScan::State::TOO_LARGE, 0, 414},
      // Refused before the line ends: an endless line is never held whole.
      {"GET /" + line, HeadScan::State::TOO_LARGE, 0, 414},
      {"GET / HTTP/1.1\r\nX: " + line, HeadScan::State::TOO_LARGE, 0, 431},
      {"GET / HTTP/1.1\r\nX: " + line.substr(3) + "\r\n\r\n", HeadScan::State::COMPLETE,
       16 + MAX_HEAD_LINE_BYTES + 2 + 2, 0},
      {many_headers, HeadScan::State::TOO_LARGE, 0, 431},
  };
  for (const Case& c : cases) {
    const HeadScan scan = scan_request_head(c.bytes);
    EXPECT_EQ(scan.state, c.state) << c.bytes.substr(0, 40);
    EXPECT_EQ(scan.length, c.length) << c.bytes.substr(0, 40);
    EXPECT_EQ(scan.status, c.status) << c.bytes.substr(0, 40);
  }
}

TEST(BufferedSocketStream, ReadsWhatTheFrontHeldThenTheSocketAndGivesUpABodyThatStalls) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  BufferedSocketStream stream(pair[0], "head|", {.read = 200ms, .write = 200ms});
  ASSERT_EQ(::send(pair[1], "body", 4, 0), 4);
  std::string got(16, '\0');
  EXPECT_EQ(stream.read(got.data(), got.size()), 5);
  EXPECT_EQ(got.substr(0, 5), "head|");
  EXPECT_EQ(stream.read(got.data(), got.size()), 4);
  EXPECT_EQ(got.substr(0, 4), "body");
  // Nothing more comes: the wait ends instead of holding the worker.
  EXPECT_EQ(stream.read(got.data(), got.size()), -1);
  EXPECT_EQ(stream.bytes_read(), 9u);
  ::close(pair[0]);
  ::close(pair[1]);
}

TEST_F(FrontServer, AHeadThatTricklesPastItsTimeIsClosedUnanswered) {
  start({.head_timeout = 600ms, .idle_timeout = 5s, .workers = 1});
  RawClient slow(port_);
  const auto begun = std::chrono::steady_clock::now();
  bool taken = true;
  // A byte every 100 ms keeps every single wait short but never ends the head.
  for (int i = 0; i < 30 && taken; ++i) {
    taken = slow.send("X");
    std::this_thread::sleep_for(100ms);
    if (std::chrono::steady_clock::now() - begun > 1500ms) break;
  }
  EXPECT_EQ(slow.read_all(500ms), "");
  EXPECT_TRUE(slow.closed_by_server());
  EXPECT_EQ(served_, 0);
}

TEST_F(FrontServer, AKeptAliveConnectionIsServedAgainThenClosedWhenIdle) {
  start({.head_timeout = 5s, .idle_timeout = 400ms, .workers = 1});
  RawClient client(port_);
  // Two requests in one write: the second is served from the bytes already read.
  client.send("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n");
  EXPECT_EQ(RawClient::occurrences(client.read_until("ok", 2), "200 OK"), 2);
  client.send("GET /c HTTP/1.1\r\n\r\n");
  EXPECT_EQ(RawClient::occurrences(client.read_until("ok", 1), "200 OK"), 1);
  EXPECT_EQ(client.read_all(2s), "");
  EXPECT_TRUE(client.closed_by_server());
  EXPECT_EQ(served_, 3);
}

TEST_F(FrontServer, OversizedHeadsAreRefusedAndTheirRestIsNeverRead) {
  start({.workers = 1});
  struct Case {
    std::string head;
    std::string status;
  };
  const std::string big(MAX_HEAD_LINE_BYTES + 1, 'x');
  for (const Case& c : {Case{"GET /" + big, "HTTP/1.1 414 "},
                        Case{"GET / HTTP/1.1\r\nX-Big: " + big, "HTTP/1.1 431 "}}) {
    RawClient client(port_);
    client.send(c.head);
    // More of the same: the server has answered and takes none of it as a request.
    client.send(std::string(64 << 10, 'y') + "\r\nGET /after HTTP/1.1\r\n\r\n");
    const std::string reply = client.read_all();
    EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(client.closed_by_server());
  }
  EXPECT_EQ(served_, 0);
}

TEST_F(FrontServer, SlowClientsHoldNoWorker) {
  start({.head_timeout = 10s, .workers = 1});
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawClient>(port_));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("GET / HTTP/1.1\r\nX-Slow: ");
  }
  for (int round = 0; round < 3; ++round) {
    RawClient fast(port_);
    fast.send("GET /health HTTP/1.1\r\n\r\n");
    EXPECT_NE(fast.read_until("ok", 1).find("200 OK"), std::string::npos);
  }
  EXPECT_EQ(served_, 3);
}

}  // namespace
}  // namespace ostrel::server::api::routing
