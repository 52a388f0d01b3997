/*
 * Limits the expected memory of analyses running at once. admit adds bytes to the held count under
 * the mutex; the Admission it returns subtracts them when destroyed and wakes the waiters.
 */
#include "ostrel/server/api/routers/analyze/analysis_budget.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace ostrel::server::api::routers::analyze {

AnalysisBudget::Admission::~Admission() {
  // A moved-from admission has no budget, so its bytes are given back only once.
  if (budget_ == nullptr) return;
  {
    std::lock_guard lock(budget_->mutex_);
    budget_->held_ -= bytes_;
  }
  // Waiters ask for different sizes, so all are woken: a single one picked might still not fit.
  budget_->released_.notify_all();
}

std::optional<AnalysisBudget::Admission> AnalysisBudget::admit(std::size_t bytes,
                                                               std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // With a limit of 100 and 60 held, 40 fits (60 <= 60) and 50 does not (60 <= 50). Testing bytes
  // <= limit_ first keeps the subtraction from wrapping.
  const bool admitted = released_.wait_for(
      lock, wait, [&] { return held_ == 0 || (bytes <= limit_ && held_ <= limit_ - bytes); });
  if (!admitted) return std::nullopt;
  held_ += bytes;
  return std::optional<Admission>(std::in_place, *this, bytes);
}

AnalysisBudget& shared_analysis_budget() {
  static AnalysisBudget budget(configured_analysis_budget());
  return budget;
}

std::size_t configured_analysis_budget() {
  if (const char* text = std::getenv(ANALYSIS_BUDGET_VARIABLE); text != nullptr && *text != '\0') {
    const std::string_view value(text);
    std::size_t bytes = 0;
    const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), bytes);
    // Text such as 12MB, a zero or an overflowing number falls through to the machine's default.
    if (status == std::errc() && end == value.data() + value.size() && bytes > 0) return bytes;
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return std::size_t{4} << 30;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page_size) / 2;
}

}  // namespace ostrel::server::api::routers::analyze
