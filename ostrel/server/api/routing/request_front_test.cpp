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
#include <mutex>
#include <thread>
#include <vector>

#include "ostrel/server/api/routing/buffered_socket_stream.hpp"
#include "ostrel/server/api/routing/request_framing.hpp"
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
  // Binds to port 0, so the system picks a free port, which getsockname then reports for the
  // clients. The front must exist before the acceptor starts, because both the acceptor and the
  // serve callback use front_.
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
      // Counted before the reply is sent, so a test that has seen the reply also sees the count.
      ++served_;
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
      ::send(connection.sock, reply.data(), reply.size(), MSG_NOSIGNAL);
      const std::string_view head =
          std::string_view(connection.buffered).substr(0, connection.head_length);
      // The front has rewritten chunked and bodiless heads to carry a Content-Length, so the
      // length read here is that of the body in the buffer.
      const BodyFraming framing = read_body_framing(head);
      const std::size_t request_length =
          std::min(connection.buffered.size(),
                   connection.head_length + static_cast<std::size_t>(framing.length));
      {
        std::lock_guard lock(requests_mutex_);
        requests_.push_back(connection.buffered.substr(0, request_length));
      }
      // What is left is the start of a pipelined request, which the front scans as soon as it
      // adopts the connection.
      connection.buffered.erase(0, request_length);
      connection.head_length = 0;
      // With served above 0 and an empty buffer the front lets the connection idle; otherwise it
      // would owe a head at once.
      ++connection.served;
      front_->adopt(std::move(connection));
    });
    acceptor_ = std::thread([this] {
      for (;;) {
        const int sock = ::accept(listener_, nullptr, nullptr);
        if (sock < 0) return;
        // Only the socket is set. The address keeps its default, so all clients of a test draw on
        // the same share of the body budget.
        front_->adopt({.sock = sock});
      }
    });
  }

  // Shutting the listener down makes the blocked accept fail, which ends the acceptor. It is
  // joined before the front stops, so no connection is offered to the front afterwards.
  void TearDown() override {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (acceptor_.joinable()) acceptor_.join();
    if (front_) front_->stop();
  }

  // Each request a worker was handed: its head and the body the front read with it.
  std::vector<std::string> requests() {
    std::lock_guard lock(requests_mutex_);
    return requests_;
  }

  int port_ = 0;
  // Atomic because workers write it while the test thread reads it.
  std::atomic<int> served_{0};

 private:
  std::mutex requests_mutex_;
  std::vector<std::string> requests_;
  int listener_ = -1;
  std::thread acceptor_;
  std::unique_ptr<RequestFront> front_;
};

TEST(RequestHead, EndsAtTheFirstEmptyLineAndRefusesWhatOutgrowsTheLimits) {
  const std::string line(MAX_HEAD_LINE_BYTES, 'a');
  // Lines of 4012 bytes each, added until their sum passes the limit for the whole head.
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
  // The first length is 16 bytes of request line, 9 of Host and 2 of empty line: 27, without the
  // "rest" after it. The case with substr(3) puts "X: " before the limit less 3 bytes, so its line
  // is exactly at the limit and still passes.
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
  // Sent before the first read, so the socket already has data while the held bytes are still
  // unread.
  ASSERT_EQ(::send(pair[1], "body", 4, 0), 4);
  std::string got(16, '\0');
  // Returns the 5 held bytes alone, though the buffer has room for 16 and 4 more wait in the
  // socket.
  EXPECT_EQ(stream.read(got.data(), got.size()), 5);
  EXPECT_EQ(got.substr(0, 5), "head|");
  EXPECT_EQ(stream.read(got.data(), got.size()), 4);
  EXPECT_EQ(got.substr(0, 4), "body");
  // Nothing more comes: the wait ends instead of holding the worker.
  EXPECT_EQ(stream.read(got.data(), got.size()), -1);
  // The 5 held bytes and the 4 from the socket; the read that timed out adds nothing.
  EXPECT_EQ(stream.bytes_read(), 9u);
  ::close(pair[0]);
  ::close(pair[1]);
}

TEST_F(FrontServer, AHeadThatTricklesPastItsTimeIsClosedUnanswered) {
  // The idle time is far longer than the head time, so a close near 600 ms can only come from the
  // head's deadline. That is set when the connection is adopted, and the bytes sent below do not
  // move it.
  start({.head_timeout = 600ms, .idle_timeout = 5s, .workers = 1});
  RawClient slow(port_);
  const auto begun = std::chrono::steady_clock::now();
  bool taken = true;
  // A byte every 100 ms keeps every single wait short but never ends the head.
  for (int i = 0; i < 30 && taken; ++i) {
    taken = slow.send("X");
    std::this_thread::sleep_for(100ms);
    // Ends the loop well past the 600 ms even if sends still succeed after the server has closed.
    if (std::chrono::steady_clock::now() - begun > 1500ms) break;
  }
  // A late head is closed without any reply, unlike a late body, which gets a 408.
  EXPECT_EQ(slow.read_all(500ms), "");
  EXPECT_TRUE(slow.closed_by_server());
  EXPECT_EQ(served_, 0);
}

TEST_F(FrontServer, AKeptAliveConnectionIsServedAgainThenClosedWhenIdle) {
  // A head time of 5 s against an idle time of 400 ms: the close expected within 2 s below can
  // only come from the idle deadline.
  start({.head_timeout = 5s, .idle_timeout = 400ms, .workers = 1});
  RawClient client(port_);
  // Two requests in one write: the second is served from the bytes already read.
  client.send("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n");
  EXPECT_EQ(RawClient::occurrences(client.read_until("ok", 2), "200 OK"), 2);
  // Arrives while the connection is idle, which moves it from IDLE back to HEAD.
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
  // One byte over the limit for a line, even before the text put in front of it.
  const std::string big(MAX_HEAD_LINE_BYTES + 1, 'x');
  for (const Case& c : {Case{"GET /" + big, "HTTP/1.1 414 "},
                        Case{"GET / HTTP/1.1\r\nX-Big: " + big, "HTTP/1.1 431 "}}) {
    RawClient client(port_);
    client.send(c.head);
    // More of the same: the server has answered and takes none of it as a request.
    client.send(std::string(64 << 10, 'y') + "\r\nGET /after HTTP/1.1\r\n\r\n");
    // Left to its default end, the read covers the whole reply; the 64 KiB sent after the head are
    // discarded by the drain.
    const std::string reply = client.read_all();
    EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos);
    EXPECT_TRUE(client.closed_by_server());
  }
  // A request taken from the discarded bytes, such as GET /after, would have been counted here.
  EXPECT_EQ(served_, 0);
}

TEST_F(FrontServer, SlowClientsHoldNoWorker) {
  // One worker, so a single slow client that held it would block every fast one. The head time of
  // 10 s is meant to keep the slow ones connected during all the rounds.
  start({.head_timeout = 10s, .workers = 1});
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawClient>(port_));
    ASSERT_TRUE(slow.back()->connected());
    // The header line is left open, so the head never completes and stays with the reader.
    slow.back()->send("GET / HTTP/1.1\r\nX-Slow: ");
  }
  for (int round = 0; round < 3; ++round) {
    RawClient fast(port_);
    fast.send("GET /health HTTP/1.1\r\n\r\n");
    EXPECT_NE(fast.read_until("ok", 1).find("200 OK"), std::string::npos);
  }
  // One for each round; none of the 200 open heads reached the worker.
  EXPECT_EQ(served_, 3);
}

TEST(BodyFraming, OnlyOneReadingOfTheHeadFramesABody) {
  using Kind = BodyFraming::Kind;
  struct Case {
    std::string headers;
    Kind kind;
    std::uint64_t length;
  };
  // Equal lengths given twice are refused like different ones, as are two equal Host lines. The
  // number of twenty nines is above 18446744073709551615, the largest value 64 bits hold, so it
  // must be refused rather than wrapped. The coding's name is matched in either letter case.
  const std::vector<Case> cases = {
      {"Host: a\r\n", Kind::NONE, 0},
      {"Content-Length: 5\r\n", Kind::LENGTH, 5},
      {"Content-Length: 5\r\nContent-Length: 5\r\n", Kind::INVALID, 0},
      {"Content-Length: 5, 5\r\n", Kind::INVALID, 0},
      {"Host: a\r\nHost: a\r\n", Kind::INVALID, 0},
      {"Transfer-Encoding: Chunked\r\n", Kind::CHUNKED, 0},
      {"Content-Length: 5\r\nContent-Length: 6\r\n", Kind::INVALID, 0},
      {"Content-Length: -1\r\n", Kind::INVALID, 0},
      {"Content-Length: +5\r\n", Kind::INVALID, 0},
      {"Content-Length: 99999999999999999999\r\n", Kind::INVALID, 0},
      {"Transfer-Encoding : chunked\r\n", Kind::INVALID, 0},
      {"Transfer-Encoding: gzip, chunked\r\n", Kind::INVALID, 0},
      {"Transfer-Encoding: chunked, chunked\r\n", Kind::INVALID, 0},
      {"Transfer-Encoding: x-custom\r\nContent-Length: 3\r\n", Kind::INVALID, 0},
      {"Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", Kind::INVALID, 0},
      {"X-A: b\r\n c\r\n", Kind::INVALID, 0},
      {"X-A: b\rX-B: c\r\n", Kind::INVALID, 0},
      {std::string("X-A: b\0c\r\n", 12), Kind::INVALID, 0},
      {"NoColon\r\n", Kind::INVALID, 0},
  };
  for (const Case& c : cases) {
    // The request line and the closing empty line are added here, so each case lists only its
    // header lines.
    const BodyFraming framing = read_body_framing("POST / HTTP/1.1\r\n" + c.headers + "\r\n");
    EXPECT_EQ(framing.kind, c.kind) << c.headers;
    EXPECT_EQ(framing.length, c.length) << c.headers;
  }
  // A CR inside the request line, which the table cannot express since its cases start after that
  // line.
  EXPECT_EQ(read_body_framing("GET /a\rb HTTP/1.1\r\nHost: a\r\n\r\n").kind, Kind::INVALID);
}

TEST(ChunkedDecoder, DecodesPieceByPieceAndRefusesBrokenFraming) {
  using State = ChunkedDecoder::State;
  struct Case {
    std::vector<std::string> pieces;
    State state;
    std::string decoded;
  };
  // Sizes are hexadecimal: the last one is 2 to the power of 60, which fits in 64 bits and is
  // still refused. Data decoded before an error or a pause stays in the result, as "abc" and "hel"
  // show.
  const std::vector<Case> cases = {
      {{"5;name=value\r\nhel", "lo\r\n", "0\r\n", "\r\n"}, State::COMPLETE, "hello"},
      {{"3\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: t\r\n\r\n"}, State::COMPLETE, "abcde"},
      {{"5\r\nhel"}, State::INCOMPLETE, "hel"},
      {{"3\r\nabcX\r\n"}, State::INVALID, "abc"},
      {{"zz\r\n"}, State::INVALID, ""},
      {{"-1\r\n"}, State::INVALID, ""},
      {{"1000000000000000\r\n"}, State::INVALID, ""},
  };
  for (const Case& c : cases) {
    ChunkedDecoder decoder;
    std::string bytes;
    State state = State::INCOMPLETE;
    // bytes grows by each piece and is passed whole, as feed requires; the state checked is that
    // of the last call.
    for (const std::string& piece : c.pieces) state = decoder.feed(bytes += piece);
    EXPECT_EQ(state, c.state) << c.pieces.front();
    EXPECT_EQ(decoder.decoded(), c.decoded) << c.pieces.front();
  }
}

TEST_F(FrontServer, AmbiguousFramingIsRefusedWith400AndClosed) {
  start({.workers = 1});
  // The last length is 2 to the power of 64 plus 1, which would wrap to 1 if its overflow went
  // unnoticed.
  for (const std::string headers :
       {"Content-Length: 5\r\nContent-Length: 6\r\n", "Content-Length: 3\r\nContent-Length: 3\r\n",
        "Host: a\r\nHost: b\r\n", "Transfer-Encoding : chunked\r\n",
        "Transfer-Encoding: x-custom\r\nContent-Length: 3\r\n", "X-A: b\r\n c\r\n",
        "Content-Length: -1\r\n", "Content-Length: 18446744073709551617\r\n"}) {
    RawClient client(port_);
    // A second request follows each head. If the framing were accepted and that text taken as a
    // request, served_ would not stay 0.
    client.send("POST / HTTP/1.1\r\n" + headers + "\r\nGET /after HTTP/1.1\r\n\r\n");
    const std::string reply = client.read_all();
    EXPECT_EQ(reply.rfind("HTTP/1.1 400 ", 0), 0u) << headers << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << headers;
    EXPECT_TRUE(client.closed_by_server()) << headers;
  }
  RawClient bare_cr(port_);
  bare_cr.send("GET /a\rb HTTP/1.1\r\nHost: a\r\n\r\n");
  EXPECT_EQ(bare_cr.read_all().rfind("HTTP/1.1 400 ", 0), 0u);
  EXPECT_TRUE(bare_cr.closed_by_server());
  EXPECT_EQ(served_, 0);
}

TEST_F(FrontServer, BodiesComeWholeToTheWorkerAndSlowOnesHoldNone) {
  // The grace outlasts the test, so the slow bodies are still held while the others are served.
  start({.workers = 1, .body_grace = 10s});
  std::vector<std::unique_ptr<RawClient>> slow;
  // Each slow client reserves the 99999 bytes it still owes, about 20 million for all 200, which
  // is within the default address share of 128 MiB.
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawClient>(port_));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\nx");
  }
  struct Case {
    std::vector<std::string> pieces;
    std::string handed;
  };
  const std::vector<Case> cases = {
      {{"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhe", "llo"},
       "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello"},
      // A chunked body reaches the worker decoded, under its length; an extension is no error.
      {{"POST /b HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhel", "lo\r\n0\r\n\r\n"},
       "POST /b HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello"},
  };
  for (const Case& c : cases) {
    RawClient client(port_);
    for (const std::string& piece : c.pieces) {
      client.send(piece);
      // Gives the front time to read each piece by itself, so that it has to resume in the middle
      // of a body and of a chunk.
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_NE(client.read_until("ok", 1).find("200 OK"), std::string::npos) << c.handed;
    EXPECT_EQ(requests().back(), c.handed);
  }
  EXPECT_EQ(served_, 2);
}

TEST_F(FrontServer, ABodySlowerThanTheMinimumRateIsAnswered408AndClosed) {
  // At 100 bytes a second each byte earns 10 ms. With one byte every 100 ms, about 4 have come by
  // 300 ms, so the deadline is near 340 ms, far below the cap of 5 s.
  start({.workers = 1, .body_grace = 300ms, .min_body_rate = 100, .body_timeout = 5s});
  RawClient slow(port_);
  slow.send("POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\n");
  // A byte every 100 ms is 10 bytes a second: its deadline stays near the grace.
  bool taken = true;
  for (int i = 0; i < 20 && taken; ++i) {
    taken = slow.send("x");
    std::this_thread::sleep_for(100ms);
  }
  const std::string reply = slow.read_all(500ms);
  // Unlike a late head, a late body is answered before the connection closes.
  EXPECT_EQ(reply.rfind("HTTP/1.1 408 ", 0), 0u) << reply;
  EXPECT_TRUE(slow.closed_by_server());
  EXPECT_EQ(served_, 0);
}

TEST_F(FrontServer, BodiesPastTheirAddressShareOfTheBudgetAre503AndHoldNoWorker) {
  start({.workers = 1, .address_body_budget = 2000});
  RawClient first(port_);
  // One body byte comes with the head, so 1499 bytes are reserved and 501 of the share of 2000 are
  // left. The body never completes, so they stay reserved during the cases below.
  first.send("POST /a HTTP/1.1\r\nContent-Length: 1500\r\n\r\nx");
  // Lets the front reserve for this body before the others ask.
  std::this_thread::sleep_for(100ms);
  struct Case {
    std::string head;
    std::string more;
    bool refused;
  };
  // With 501 bytes left, 1000 do not fit and 400 do. A chunked body reserves a full read of 256
  // KiB before each recv, so it is refused although only a few bytes are sent.
  const std::vector<Case> cases = {
      {"POST /b HTTP/1.1\r\nContent-Length: 1000\r\n\r\n", "", true},
      // A chunked body is counted as it comes.
      {"POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", "lo", true},
      {"POST /d HTTP/1.1\r\nContent-Length: 400\r\n\r\n", "", false},
  };
  for (const Case& c : cases) {
    RawClient client(port_);
    client.send(c.head);
    // Bytes that come with the head are not reserved. Only a later read of the chunked body asks
    // for room, so the second piece is what brings the refusal.
    if (!c.more.empty()) {
      std::this_thread::sleep_for(50ms);
      client.send(c.more);
    }
    if (c.refused) {
      const std::string reply = client.read_all();
      EXPECT_EQ(reply.rfind("HTTP/1.1 503 ", 0), 0u) << c.head << reply;
      EXPECT_NE(reply.find("Retry-After: 5\r\n"), std::string::npos) << reply;
      EXPECT_TRUE(client.closed_by_server());
    } else {
      // Completes the body that fits; the refused cases send none, since the declared length alone
      // decides.
      client.send(std::string(400, 'y'));
      EXPECT_NE(client.read_until("ok", 1).find("200 OK"), std::string::npos) << c.head;
    }
  }
  // Bodies without a wait for room: the worker is free for the next request.
  RawClient fast(port_);
  fast.send("GET /health HTTP/1.1\r\n\r\n");
  EXPECT_NE(fast.read_until("ok", 1).find("200 OK"), std::string::npos);
  // The request to /d and the health request; the body of /a is still incomplete and the refused
  // ones never reached the worker.
  EXPECT_EQ(served_, 2);
}

}  // namespace
}  // namespace ostrel::server::api::routing
