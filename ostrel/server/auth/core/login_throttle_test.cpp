/*
 * Checks the delays and the bounded table with times computed from one starting point, so nothing
 * sleeps.
 */
#include "ostrel/server/auth/core/login_throttle.hpp"

#include <gtest/gtest.h>

namespace ostrel::server::auth::core {
namespace {

using std::chrono::seconds;

TEST(LoginThrottleTest, WaitsDoubleAfterTheFreeFailuresUpToTheCap) {
  struct Case {
    int failures;
    seconds later;
    seconds wait;
  };
  // The fifth failure uses up the free ones and costs 1 s. Seven cost 4 s, of which 3 s remain
  // after one. Twenty would double far beyond the cap and stop at 300 s; after 900 s they are
  // forgotten.
  const Case cases[] = {
      {.failures = 4, .later = seconds(0), .wait = seconds(0)},
      {.failures = 5, .later = seconds(0), .wait = seconds(1)},
      {.failures = 5, .later = seconds(1), .wait = seconds(0)},
      {.failures = 7, .later = seconds(1), .wait = seconds(3)},
      {.failures = 20, .later = seconds(0), .wait = seconds(300)},
      {.failures = 20, .later = seconds(900), .wait = seconds(0)},
  };
  for (const Case& c : cases) {
    LoginThrottle throttle(LoginThrottleLimits{});
    const auto start = LoginThrottle::Clock::now();
    for (int i = 0; i < c.failures; ++i) throttle.record_failure("alice", start);
    EXPECT_EQ(throttle.wait_for("alice", start + c.later), c.wait) << c.failures;
    // Failures of one key leave another untouched.
    EXPECT_EQ(throttle.wait_for("bob", start + c.later), seconds(0));
  }
}

TEST(LoginThrottleTest, AFullTableDropsTheKeyQuietTheLongestAndForgetClears) {
  // With no free failures, a single one doubles the first delay once and costs 2 s.
  LoginThrottle throttle(LoginThrottleLimits{.free_failures = 0, .max_keys = 2});
  const auto start = LoginThrottle::Clock::now();
  throttle.record_failure("old", start);
  throttle.record_failure("mid", start + seconds(1));
  // The table is full and no entry is stale, so "old" makes room.
  throttle.record_failure("new", start + seconds(2));
  EXPECT_EQ(throttle.wait_for("old", start + seconds(2)), seconds(0));
  EXPECT_GT(throttle.wait_for("mid", start + seconds(1)), seconds(0));
  EXPECT_GT(throttle.wait_for("new", start + seconds(2)), seconds(0));
  throttle.forget("new");
  EXPECT_EQ(throttle.wait_for("new", start + seconds(2)), seconds(0));
}

}  // namespace
}  // namespace ostrel::server::auth::core
