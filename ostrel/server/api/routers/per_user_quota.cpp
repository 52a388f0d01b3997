/*
 * Limits what a user may do within a sliding window, counted in events or in units, with a mutex
 * guarding the queues kept per user. New entries go to the back, so expired ones are dropped from
 * the front before counting. Work measured in units reserves an amount first and settles for what
 * it really used.
 */
#include "ostrel/server/api/routers/per_user_quota.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace ostrel::server::api::routers {

std::chrono::seconds PerUserQuota::take(std::string_view user_id, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  std::deque<Clock::time_point>& taken = taken_[std::string(user_id)];
  while (!taken.empty() && now - taken.front() >= window_) taken.pop_front();
  if (taken.size() < events_) {
    taken.push_back(now);
    return std::chrono::seconds(0);
  }
  // The oldest event frees the next place: with a 3600 s window, taken at 0 s and asked at 1000.5
  // s, the wait is 2599.5 s, rounded up to 2600. Zero would mean the event was counted.
  const auto wait = std::chrono::ceil<std::chrono::seconds>(taken.front() + window_ - now);
  return std::max(wait, std::chrono::seconds(1));
}

std::size_t PerUserAllowance::counted(std::deque<Spent>& spent, Clock::time_point now) const {
  while (!spent.empty() && now - spent.front().at >= window_) spent.pop_front();
  std::size_t total = 0;
  for (const Spent& entry : spent) total += entry.units;
  return total;
}

void PerUserAllowance::set_units(std::size_t units) {
  const std::lock_guard lock(mutex_);
  units_ = units;
}

std::size_t PerUserAllowance::remaining(std::string_view user_id, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  const std::size_t used = counted(spent_[std::string(user_id)], now);
  // A lowered allowance can be below what is already used; subtracting then would wrap around.
  return used >= units_ ? 0 : units_ - used;
}

std::optional<PerUserAllowance::Reservation> PerUserAllowance::reserve(std::string_view user_id,
                                                                       std::size_t units,
                                                                       Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  std::deque<Spent>& spent = spent_[std::string(user_id)];
  const std::size_t used = counted(spent, now);
  // Comparing with the rest avoids overflow in used + units. With 70 of 100 used, 30 fits and 31
  // does not.
  if (used > units_ || units > units_ - used) return std::nullopt;
  spent.push_back({.at = now, .units = units, .id = next_id_});
  return Reservation{.user_id = std::string(user_id), .id = next_id_++, .units = units};
}

void PerUserAllowance::settle(const Reservation& reservation, std::size_t used) {
  const std::lock_guard lock(mutex_);
  for (Spent& entry : spent_[reservation.user_id]) {
    // Settling can only lower an entry, and its time stays that of the reservation. An entry
    // already expired is simply not found.
    if (entry.id == reservation.id) entry.units = std::min(entry.units, used);
  }
}

std::size_t count_setting(const char* variable, std::size_t fallback) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return fallback;
  const std::string_view value(text);
  std::size_t count = 0;
  const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), count);
  // The whole text must be digits: "12x", "-1", "0" and a number too large all give the fallback.
  if (status != std::errc() || end != value.data() + value.size() || count == 0) return fallback;
  return count;
}

}  // namespace ostrel::server::api::routers
