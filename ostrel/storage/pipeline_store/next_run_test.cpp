/*
 * Runs calculate_next_run over a table of schedules and reference times and checks both the result
 * and what was logged. For each row a LogCapture hooks a ring buffer into the logger that the
 * calculation writes to, and unhooks it at the end of the row. This tells apart two kinds of empty
 * result: unsupported patterns, which stay silent, and bad values, which leave one warning.
 */
#include "ostrel/storage/pipeline_store/next_run.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <optional>
#include <string>

#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::storage {
namespace {

// Records of the store's logger while it lives.
class LogCapture {
 public:
  // Works only while logging_config::logger hands out the same logger object for this name to the
  // calculation as to this class.
  LogCapture() { log_->sinks().push_back(sink_); }
  // Removes whichever sink is last, so captures have to be destroyed in reverse order of their
  // creation and nobody else may add a sink in between.
  ~LogCapture() { log_->sinks().pop_back(); }
  std::size_t warnings() const {
    std::size_t count = 0;
    for (const auto& record : sink_->last_raw()) count += record.level == spdlog::level::warn;
    return count;
  }
  std::size_t records() const { return sink_->last_raw().size(); }

 private:
  std::shared_ptr<spdlog::logger> log_ =
      logging_config::logger("ostrel.server.storage.pipeline_store");
  // Keeps the latest 10 records, so the counts above cannot exceed 10; a row expects one at most.
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ =
      std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
};

struct ScheduleCase {
  const char* schedule;
  const char* from_time;
  std::optional<std::string> expected;
  // Whether exactly one warning is expected; rows that leave it out expect none.
  bool warns = false;
};

TEST(CalculateNextRunTest, ScheduleTable) {
  const char* wed = "2025-03-05T10:00:30+00:00";
  const std::optional<std::string> none;
  // Neighbouring rows often sit on either side of a limit. Weekly at 9:00 from 08:59:00 has its
  // reference at exactly 09:00:00 and goes to the next week, while 08:58:59 still gets the same
  // day.
  const ScheduleCase cases[] = {
      {"* * * * *", wed, "2025-03-05T10:01:00+00:00"},
      {"* * * * *", "2025-03-05T10:00:00+00:00", "2025-03-05T10:01:00+00:00"},
      {"15 * * * *", wed, "2025-03-05T10:15:00+00:00"},
      {"1 * * * *", wed, "2025-03-05T11:01:00+00:00"},
      {"1 * * * *", "2025-03-05T10:00:00+00:00", "2025-03-05T11:01:00+00:00"},
      {"2 * * * *", "2025-03-05T10:00:00+00:00", "2025-03-05T10:02:00+00:00"},
      {"+5 * * * *", wed, "2025-03-05T10:05:00+00:00"},
      {"0 12 * * *", wed, "2025-03-05T12:00:00+00:00"},
      {"30 9 * * *", wed, "2025-03-06T09:30:00+00:00"},
      {"1 10 * * *", wed, "2025-03-06T10:01:00+00:00"},
      {"2 10 * * *", wed, "2025-03-05T10:02:00+00:00"},
      {"0 9 * * 0", wed, "2025-03-09T09:00:00+00:00"},
      {"0 9 * * 7", wed, "2025-03-09T09:00:00+00:00"},
      {"0 9 * * -1", wed, "2025-03-08T09:00:00+00:00"},
      {"0 12 * * 3", wed, "2025-03-05T12:00:00+00:00"},
      {"0 9 * * 3", wed, "2025-03-12T09:00:00+00:00"},
      {"0 9 * * 3", "2025-03-05T08:59:00+00:00", "2025-03-12T09:00:00+00:00"},
      {"0 9 * * 3", "2025-03-05T08:58:59+00:00", "2025-03-05T09:00:00+00:00"},
      {"* * * * *", "2025-12-31T23:59:30+00:00", "2026-01-01T00:00:00+00:00"},
      {"* * * * *", "9999-12-31T23:59:00+00:00", none, true},
      {"0 9 * * *", "9999-12-31T10:00:00+00:00", none, true},
      {"60 * * * *", wed, none, true},
      {"-5 * * * *", wed, none, true},
      {"0 24 * * *", wed, none, true},
      {"99999999999 9 * * *", wed, none, true},
      {"60 9 1 * *", wed, none},
      {"*/5 * * * *", wed, none},
      {"0 9 1 * *", wed, none},
      {"0 9 * 1 *", wed, none},
      {"* 9 * * *", wed, none},
      {"5 * * * 1", wed, none},
      {"5 * 1 * *", wed, none},
      {"0 9 * * Mon", wed, none},
      {"0 9 * *", wed, none},
      {"0 9 * * * *", wed, none},
      {" \t0  9\t* *   * \n", wed, "2025-03-06T09:00:00+00:00"},
      {"0 9 * * *", "not a time", none, true},
      {"0 9 * * *", "2025-02-30T10:00:00+00:00", none, true},
      // The result keeps the reference's offset, and naive text stays naive.
      {"0 9 * * *", "2025-03-05T10:00:30+02:00", "2025-03-06T09:00:00+02:00"},
      {"0 9 * * *", "2025-03-05T10:00:30Z", "2025-03-06T09:00:00+00:00"},
      {"0 9 * * *", "2025-03-05T08:00:00", "2025-03-05T09:00:00"},
      {"0 9 * * 0", "2025-03-05T10:00:30.123456+00:00", "2025-03-09T09:00:00+00:00"},
  };
  for (const ScheduleCase& c : cases) {
    // Created anew for each row, so the counts start from zero.
    const LogCapture log;
    EXPECT_EQ(calculate_next_run(c.schedule, c.from_time), c.expected)
        << "'" << c.schedule << "' from " << c.from_time;
    EXPECT_EQ(log.warnings(), c.warns ? 1u : 0u) << "'" << c.schedule << "' from " << c.from_time;
    // Equal counts mean that no record had another level, such as the error written for an
    // unexpected exception.
    EXPECT_EQ(log.records(), log.warnings()) << c.schedule;
  }
}

}  // namespace
}  // namespace ostrel::storage
