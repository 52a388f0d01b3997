/*
 * Captures what the middleware logs and compares it line by line. The fixture adds a ring buffer
 * sink to the named logger that the middleware itself uses, run() sends one request through a stub
 * handler, and the captured records come back as "level|text". Since that logger outlives a test,
 * each test must take its sink off again.
 */
#include "ostrel/server/middleware/logging_middleware.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <stdexcept>

#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::middleware {
namespace {

class LoggingMiddlewareLines : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the DEBUG threshold the arrival line could be filtered out before it reaches the
    // sink.
    logging_config::set_threshold("ostrel.server.api", logging_config::Level::DEBUG);
    log_->sinks().push_back(sink_);
  }
  // Removes the last sink, so whatever a test installs must stay in the last position.
  void TearDown() override { log_->sinks().pop_back(); }

  std::vector<std::string> run(int status, bool raise = false, std::string client = "") {
    httplib::Request req;
    req.method = "GET";
    req.path = "/api/x";
    req.remote_addr = std::move(client);
    httplib::Response res;
    const LoggingMiddleware middleware(
        [status, raise](const httplib::Request&, httplib::Response& reply) {
          if (raise) throw std::runtime_error("exploded");
          reply.status = status;
        });
    try {
      // The rethrown error is swallowed here so that the lines logged before it can still be read.
      middleware(req, res);
    } catch (const std::runtime_error&) {
    }
    std::vector<std::string> out;
    for (const auto& record : sink_->last_raw()) {
      out.push_back(std::string(spdlog::level::to_string_view(record.level).data()) + "|" +
                    std::string(record.payload.begin(), record.payload.end()));
    }
    return out;
  }

  std::shared_ptr<spdlog::logger> log_ = logging_config::logger("ostrel.server.api");
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ =
      std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
};

TEST_F(LoggingMiddlewareLines, ArrivalThenCompletionAtTheLevelOfTheStatus) {
  const std::pair<int, std::string> cases[] = {{399, "info"}, {400, "warning"}, {500, "warning"}};
  for (const auto& [status, level] : cases) {
    // A fresh buffer for each case, or the lines of earlier cases would be counted too. It
    // replaces the last sink instead of adding one, which keeps the single removal in TearDown
    // right.
    sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
    log_->sinks().back() = sink_;
    const auto lines = run(status);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "debug|--> GET /api/x from -");
    // rfind from position 0 is a prefix test; the elapsed time after the bracket varies from run
    // to run.
    EXPECT_EQ(lines[1].rfind(level + "|<-- GET /api/x -> " + std::to_string(status) + " (", 0), 0u)
        << lines[1];
  }
}

TEST_F(LoggingMiddlewareLines, AFailureIsOneErrorLineWithItsTextAndPassesOn) {
  // The handler throws before it sets a status, so the 200 has no effect.
  const auto lines = run(200, true, "10.0.0.7");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "debug|--> GET /api/x from 10.0.0.7");
  EXPECT_EQ(lines[1].rfind("error|GET /api/x -> 500 (", 0), 0u);
  EXPECT_NE(lines[1].find("ms) ERROR: exploded"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::server::middleware
