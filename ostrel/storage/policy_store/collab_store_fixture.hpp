#pragma once
// What the collaboration store tests share: a fresh database file, a clock moved by hand, and
// direct reads of the file.
#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage::testing {

class SteppingClock {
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

class StoreFile {
 public:
  const std::string& path() const { return path_; }
  std::int64_t count(const std::string& sql) const {
    SQLite::Database db(path_);
    return db.execAndGet(sql).getInt64();
  }
  std::string text(const std::string& sql) const {
    SQLite::Database db(path_);
    return db.execAndGet(sql).getString();
  }
  void exec(const std::string& sql) const {
    SQLite::Database db(path_, SQLite::OPEN_READWRITE);
    db.exec(sql);
  }

 private:
  ostrel::test_support::TempDir dir_;
  std::string path_ = (dir_.path() / "ostrel.db").string();
};

}  // namespace ostrel::storage::testing
