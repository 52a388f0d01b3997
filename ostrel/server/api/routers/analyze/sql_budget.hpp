#pragma once
// Admits analyses by the size of their request: an analysis holds a few hundred times its SQL
// in memory while it runs, so those running at once may hold at most a budget of request bytes.
// One request larger than the whole budget runs when no other does.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace ostrel::server::api::routers::analyze {

// The variable that sets the budget in bytes; without it the budget is physical memory / 1024.
inline constexpr const char* SQL_BUDGET_VARIABLE = "OSTREL_ANALYZE_SQL_BUDGET_BYTES";
// How long a request waits for room before it is refused with 503.
inline constexpr std::chrono::seconds SQL_BUDGET_WAIT{2};
// The Retry-After a refused request is given.
inline constexpr int SQL_BUDGET_RETRY_AFTER_SECONDS = 5;

class SqlBytesBudget {
 public:
  explicit SqlBytesBudget(std::size_t limit) : limit_(limit) {}

  // Holds its bytes of the budget until it goes.
  class Admission {
   public:
    Admission(SqlBytesBudget& budget, std::size_t bytes) : budget_(&budget), bytes_(bytes) {}
    Admission(Admission&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
      other.budget_ = nullptr;
    }
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;
    Admission& operator=(Admission&&) = delete;
    ~Admission();

   private:
    SqlBytesBudget* budget_;
    std::size_t bytes_;
  };

  // None when `bytes` found no room within `wait`.
  std::optional<Admission> admit(std::size_t bytes, std::chrono::milliseconds wait);

 private:
  std::size_t limit_;
  std::size_t held_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
};

// The budget the variable sets, or the default sized to the machine.
std::size_t configured_sql_budget();

// The process's one budget of configured_sql_budget() bytes: analyses and DDL extractions (the
// same parse) are admitted by it together.
SqlBytesBudget& shared_sql_budget();

}  // namespace ostrel::server::api::routers::analyze
