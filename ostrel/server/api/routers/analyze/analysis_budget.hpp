#pragma once
// Admits analyses by the memory they are expected to hold: an analysis holds at its peak about
// EXPECTED_MEMORY_PER_REQUEST_BYTE times its request in memory, its reply included, so those
// running at once may together be expected to hold at most the budget. One request expected to
// hold more than the whole budget runs when no other does.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace ostrel::server::api::routers::analyze {

// The variable that sets the budget in bytes of memory; without it the budget is half the
// machine's physical memory.
inline constexpr const char* ANALYSIS_BUDGET_VARIABLE = "OSTREL_ANALYZE_MEMORY_BUDGET_BYTES";
// Peak memory of an analysis per byte of its request, reply included, as
// bench/analysis_memory_bench measures it on a mixed MySQL script: 221 bytes a byte at 250 KB,
// 186 at 1 MB, 173 at 2.6 MB; the largest, rounded up.
inline constexpr std::size_t EXPECTED_MEMORY_PER_REQUEST_BYTE = 230;
inline std::size_t expected_memory(std::size_t request_bytes) {
  return request_bytes * EXPECTED_MEMORY_PER_REQUEST_BYTE;
}
// How long a request waits for room before it is refused with 503.
inline constexpr std::chrono::seconds ANALYSIS_BUDGET_WAIT{2};
// The Retry-After a refused request is given.
inline constexpr int ANALYSIS_BUDGET_RETRY_AFTER_SECONDS = 5;

class AnalysisBudget {
 public:
  explicit AnalysisBudget(std::size_t limit) : limit_(limit) {}

  // Holds its bytes of the budget until it goes.
  class Admission {
   public:
    Admission(AnalysisBudget& budget, std::size_t bytes) : budget_(&budget), bytes_(bytes) {}
    Admission(Admission&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
      other.budget_ = nullptr;
    }
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;
    Admission& operator=(Admission&&) = delete;
    ~Admission();

   private:
    AnalysisBudget* budget_;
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
std::size_t configured_analysis_budget();

// The process's one budget of configured_analysis_budget() bytes: analyses and DDL extractions
// (the same parse) are admitted by it together, each by its expected memory.
AnalysisBudget& shared_analysis_budget();

}  // namespace ostrel::server::api::routers::analyze
