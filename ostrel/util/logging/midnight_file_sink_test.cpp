/*
 * Drives the sink through a real spdlog logger on files in a temporary folder, with a settable
 * clock in place of the system's, so midnights pass without waiting. The rotation tests move now_
 * or a file's change time, log a record, and then look at which dated files exist and what they
 * hold. Rotation happens inside the logging call, so the checks can follow it directly. The last
 * test leaves the sink aside and checks the columns of LineFormatter.
 */
#include "ostrel/util/logging/midnight_file_sink.hpp"

#include <gtest/gtest.h>
#include <spdlog/logger.h>

#include <fstream>
#include <sstream>

#include "ostrel/util/logging/line_formatter.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::logging {
namespace {
namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::system_clock;

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string date_of(system_clock::time_point t) {
  const std::time_t seconds = system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

class MidnightRotation : public ::testing::Test {
 protected:
  // A clock that stands wherever the test puts it: a quarter to midnight to begin with.
  MidnightRotation()
      : now_(MidnightFileSink::next_midnight(system_clock::now() - hours(72)) - minutes(15)) {}

  std::shared_ptr<spdlog::logger> open(const fs::path& path) {
    // The lambda captures the fixture, so a change to now_ counts from the next record on, and the
    // logger must not log after the fixture is gone.
    auto sink = std::make_shared<MidnightFileSink>(path, 30, [this] { return now_; });
    sink->set_formatter(std::make_unique<LineFormatter>());
    return std::make_shared<spdlog::logger>("ostrel.test", sink);
  }

  ostrel::test_support::TempDir tmp_;
  system_clock::time_point now_;
};

TEST_F(MidnightRotation, FirstRecordAfterMidnightStartsANewFile) {
  const fs::path path = tmp_.path() / "ostrel.log";
  auto log = open(path);
  // Taken before the clock passes midnight, since the dated file bears the day it covers and not
  // the day of the rotation.
  const std::string day = date_of(now_);
  log->info("late");
  // 23:45 becomes 23:55, still short of the rollover.
  now_ += minutes(10);
  log->info("still the same day");
  EXPECT_FALSE(fs::exists(tmp_.path() / ("ostrel.log." + day)));
  now_ += minutes(10);  // five minutes past midnight
  log->info("next day");
  const fs::path dated = tmp_.path() / ("ostrel.log." + day);
  ASSERT_TRUE(fs::exists(dated));
  EXPECT_NE(read(dated).find("still the same day"), std::string::npos);
  EXPECT_EQ(read(dated).find("next day"), std::string::npos);
  EXPECT_NE(read(path).find("next day"), std::string::npos);
  // A day without records leaves no dated file; the next one rotates once.
  now_ += hours(48);
  log->info("two days on");
  // The last rotation was two days ago, so the file closed now holds "next day" and bears that
  // record's date. The day in between had no records and gets no file.
  EXPECT_TRUE(fs::exists(tmp_.path() / ("ostrel.log." + date_of(now_ - hours(48)))));
  EXPECT_FALSE(fs::exists(tmp_.path() / ("ostrel.log." + date_of(now_ - hours(24)))));
}

TEST_F(MidnightRotation, AnExistingFileRotatesAfterTheMidnightOfItsLastChange) {
  const fs::path path = tmp_.path() / "ostrel.log";
  // The temporary stream closes at the end of this statement, so its write cannot disturb the
  // change time set below.
  std::ofstream(path) << "old line\n";
  // Thirty hours before 23:45 is 17:45 on the previous day; the midnight after that has already
  // passed at now_.
  const auto changed = now_ - hours(30);
  fs::last_write_time(path, std::chrono::file_clock::from_sys(changed));
  auto log = open(path);
  log->info("today");
  const fs::path dated = tmp_.path() / ("ostrel.log." + date_of(changed));
  ASSERT_TRUE(fs::exists(dated));
  EXPECT_EQ(read(dated), "old line\n");
}

TEST_F(MidnightRotation, KeepsThirtyDatedFiles) {
  const fs::path path = tmp_.path() / "ostrel.log";
  // Thirty old files plus the one that the rotation below adds make 31, one more than the sink
  // keeps, so 2001-01-01 has to go and 2001-01-02 stays.
  for (int day = 1; day <= 30; ++day) {
    char name[32];
    std::snprintf(name, sizeof name, "ostrel.log.2001-01-%02d", day);
    std::ofstream(tmp_.path() / name) << "x";
  }
  // Another log's dated file in the same folder: its name does not begin with "ostrel.log.", so
  // pruning must neither count nor delete it.
  std::ofstream(tmp_.path() / "ostrel_error.log.2001-01-01") << "other log";
  auto log = open(path);
  log->info("a");
  now_ += minutes(30);
  log->info("b");
  EXPECT_FALSE(fs::exists(tmp_.path() / "ostrel.log.2001-01-01"));
  EXPECT_TRUE(fs::exists(tmp_.path() / "ostrel.log.2001-01-02"));
  EXPECT_TRUE(fs::exists(tmp_.path() / "ostrel_error.log.2001-01-01"));
  int dated = 0;
  for (const auto& entry : fs::directory_iterator(tmp_.path())) {
    // The dot at the end of the prefix leaves the current "ostrel.log" out of the count.
    if (entry.path().filename().string().starts_with("ostrel.log.")) ++dated;
  }
  EXPECT_EQ(dated, 30);
}

TEST(LineFormat, PadsLevelAndNameAndWritesLongNamesWhole) {
  LineFormatter formatter;
  const auto line = [&](std::string_view name, spdlog::level::level_enum level) {
    spdlog::details::log_msg msg(spdlog::source_loc{}, name, level, "hello");
    spdlog::memory_buf_t out;
    formatter.format(msg, out);
    return std::string(out.data(), out.size());
  };
  const std::string warning = line("ostrel.server.api", spdlog::level::warn);
  // The first 23 characters are the time stamp, which differs from run to run, so only two of its
  // separators are checked below.
  EXPECT_EQ(warning.substr(23), " | WARNING  | ostrel.server.api            | hello\n");
  EXPECT_EQ(warning[4], '-');
  EXPECT_EQ(warning[19], '.');
  // Forty characters overrun the name column; the name must come out neither cut nor padded.
  const std::string long_name(40, 'n');
  EXPECT_EQ(line(long_name, spdlog::level::critical).substr(23),
            " | CRITICAL | " + long_name + " | hello\n");
}

}  // namespace
}  // namespace ostrel::logging
