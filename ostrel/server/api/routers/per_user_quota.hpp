#pragma once
// At most so many events per user within a sliding window (snapshots an hour, ...): one user
// cannot fill the server's disk or hold its workers for everyone else.
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel::server::api::routers {

class PerUserQuota {
 public:
  using Clock = std::chrono::steady_clock;

  PerUserQuota(std::size_t events, Clock::duration window) : events_(events), window_(window) {}

  // Counts the event and returns zero, or counts nothing and returns how long until one fits.
  std::chrono::seconds take(std::string_view user_id, Clock::time_point now = Clock::now());

 private:
  std::size_t events_;
  Clock::duration window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> taken_;
};

// A positive count from the variable, else `fallback`.
std::size_t count_setting(const char* variable, std::size_t fallback);

}  // namespace ostrel::server::api::routers
