// Admission of analyses by their size: requests that fit beside those running start at once,
// others wait for room or are refused when the wait ends; one larger than the budget runs alone.
#include "ostrel/server/api/routers/analyze/analysis_budget.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ostrel::server::api::routers::analyze {
namespace {

using namespace std::chrono_literals;

TEST(AnalysisBudget, AdmitsWhatFitsBesideThoseRunning) {
  struct Case {
    std::vector<std::size_t> running;
    std::size_t bytes;
    bool admitted;
  };
  const std::vector<Case> cases = {
      {{}, 50, true},     {{60}, 40, true},
      {{60}, 50, false},  {{}, 500, true},  // larger than the whole budget: alone
      {{10}, 500, false}, {{50, 50}, 1, false},
  };
  for (const Case& c : cases) {
    AnalysisBudget budget(100);
    std::vector<AnalysisBudget::Admission> held;
    for (const std::size_t bytes : c.running) held.push_back(*budget.admit(bytes, 0ms));
    EXPECT_EQ(budget.admit(c.bytes, 20ms).has_value(), c.admitted) << c.bytes;
  }
}

TEST(AnalysisBudget, AWaitingRequestStartsWhenRoomIsMade) {
  AnalysisBudget budget(100);
  auto first = std::make_optional(*budget.admit(80, 0ms));
  std::thread release([&] {
    std::this_thread::sleep_for(50ms);
    first.reset();
  });
  EXPECT_TRUE(budget.admit(80, 5s).has_value());
  release.join();
}

}  // namespace
}  // namespace ostrel::server::api::routers::analyze
