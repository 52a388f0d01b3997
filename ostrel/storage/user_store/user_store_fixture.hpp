#pragma once
// A user store on a fresh file with a clock the test moves by hand.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage::testing {

class ManualClock {
 public:
  // 2026-01-01T00:00:00Z onwards; every reading advances by one microsecond.
  StoreClock clock() {
    return [state = state_] {
      return timeutil::TimePoint(std::chrono::microseconds(state->fetch_add(1)));
    };
  }
  void advance_seconds(std::int64_t seconds) { *state_ += seconds * 1'000'000; }

 private:
  std::shared_ptr<std::atomic<std::int64_t>> state_ =
      std::make_shared<std::atomic<std::int64_t>>(1'767'225'600'000'000);
};

inline std::string db_path_in(const ostrel::test_support::TempDir& dir) {
  return (dir.path() / "ostrel.db").string();
}

}  // namespace ostrel::storage::testing
