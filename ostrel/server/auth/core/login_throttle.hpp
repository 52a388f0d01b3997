#pragma once
// Repeated failed logins wait. Each key (a username, a remote address) has a few free failures;
// after them every attempt waits a delay that doubles per further failure, up to a cap. A key
// forgets its failures after a quiet while, and the table holds a bounded number of keys.
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace ostrel::server::auth::core {

struct LoginThrottleLimits {
  int free_failures = 5;
  std::chrono::seconds first_delay{1};
  std::chrono::seconds max_delay{300};
  std::chrono::seconds forget_after{900};
  std::size_t max_keys = 10000;
};

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LoginThrottle(LoginThrottleLimits limits) : limits_(limits) {}

  // How long `key` must still wait before its next attempt counts; zero when it may try now.
  std::chrono::seconds wait_for(const std::string& key, Clock::time_point now);
  void record_failure(const std::string& key, Clock::time_point now);
  void forget(const std::string& key);

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last;
  };
  void drop_stale(Clock::time_point now);

  LoginThrottleLimits limits_;
  std::mutex mutex_;
  std::map<std::string, Failures> failures_;
};

// The process's throttles: per username, and per address (shared by many users, so more free
// failures).
LoginThrottle& username_login_throttle();
LoginThrottle& address_login_throttle();

}  // namespace ostrel::server::auth::core
