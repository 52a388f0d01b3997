/*
 * Counts failed attempts per key and derives the wait from the count and the time of the last
 * failure. Public methods take the mutex themselves, and callers pass in the time, so tests need
 * not sleep.
 */
#include "ostrel/server/auth/core/login_throttle.hpp"

#include <algorithm>

namespace ostrel::server::auth::core {

std::chrono::seconds LoginThrottle::wait_for(const std::string& key, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  const auto found = failures_.find(key);
  if (found == failures_.end()) return std::chrono::seconds(0);
  const Failures& seen = found->second;
  if (now - seen.last >= limits_.forget_after) {
    failures_.erase(found);
    return std::chrono::seconds(0);
  }
  const int over = seen.count - limits_.free_failures;
  if (over < 0) return std::chrono::seconds(0);
  std::chrono::seconds delay = limits_.first_delay;
  // Seven failures with five free double 1 s twice, to 4 s; one second later 3 s remain. Stopping
  // at the cap keeps a large count from overflowing.
  for (int i = 0; i < over && delay < limits_.max_delay; ++i) delay *= 2;
  delay = std::min(delay, limits_.max_delay);
  // Truncation means 0.9 s waited counts as none.
  const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - seen.last);
  return waited >= delay ? std::chrono::seconds(0) : delay - waited;
}

void LoginThrottle::record_failure(const std::string& key, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  // Only a new key can push out others.
  if (failures_.size() >= limits_.max_keys && !failures_.contains(key)) drop_stale(now);
  Failures& seen = failures_[key];
  // A new entry has no meaningful time yet, hence the count test.
  if (seen.count > 0 && now - seen.last >= limits_.forget_after) seen.count = 0;
  ++seen.count;
  seen.last = now;
}

void LoginThrottle::forget(const std::string& key) {
  const std::lock_guard lock(mutex_);
  failures_.erase(key);
}

// Makes room: the forgotten keys go, and if none are, the one quiet the longest.
void LoginThrottle::drop_stale(Clock::time_point now) {
  // The caller already holds mutex_, so it must not be locked here.
  std::erase_if(failures_,
                [&](const auto& entry) { return now - entry.second.last >= limits_.forget_after; });
  if (failures_.size() < limits_.max_keys) return;
  const auto oldest =
      std::min_element(failures_.begin(), failures_.end(),
                       [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
  failures_.erase(oldest);
}

LoginThrottle& username_login_throttle() {
  static LoginThrottle throttle(LoginThrottleLimits{});
  return throttle;
}

LoginThrottle& address_login_throttle() {
  static LoginThrottle throttle(LoginThrottleLimits{.free_failures = 30});
  return throttle;
}

}  // namespace ostrel::server::auth::core
