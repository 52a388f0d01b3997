#pragma once
// At most so many events per user within a sliding window (snapshots an hour, ...): one user
// cannot fill the server's disk or hold its workers for everyone else.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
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

// At most so many units (bytes uploaded, say) per user within a sliding window; what a user
// spends counts until the window has passed over it. Units are reserved before the work that
// spends them starts, so that work running at once never spends more than the allowance.
class PerUserAllowance {
 public:
  using Clock = std::chrono::steady_clock;

  PerUserAllowance(std::size_t units, Clock::duration window) : units_(units), window_(window) {}

  struct Reservation {
    std::string user_id;
    std::uint64_t id = 0;
    std::size_t units = 0;
  };

  // A new allowance from now on (the setting may change while the server runs).
  void set_units(std::size_t units);
  std::size_t remaining(std::string_view user_id, Clock::time_point now = Clock::now());
  // Counts `units` at once when that many remain, else nothing: check and count are one step.
  std::optional<Reservation> reserve(std::string_view user_id, std::size_t units,
                                     Clock::time_point now = Clock::now());
  // What the reservation held but the work did not use goes back.
  void settle(const Reservation& reservation, std::size_t used);

 private:
  struct Spent {
    Clock::time_point at;
    std::size_t units;
    std::uint64_t id = 0;
  };
  // Drops what the window has passed over; returns what is still counted. Under the lock.
  std::size_t counted(std::deque<Spent>& spent, Clock::time_point now) const;

  std::size_t units_;
  Clock::duration window_;
  std::mutex mutex_;
  std::uint64_t next_id_ = 1;
  std::unordered_map<std::string, std::deque<Spent>> spent_;
};

// A positive count from the variable, else `fallback`.
std::size_t count_setting(const char* variable, std::size_t fallback);

}  // namespace ostrel::server::api::routers
