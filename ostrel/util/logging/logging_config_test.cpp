/*
 * Runs the real set-up in a temporary home and reads back what reached standard output and the two
 * files. Records are counted by substring, so a missing one and a doubled one both fail. The first
 * test needs a process in which the set-up has not run yet; the second works after it or alone,
 * because repeating the set-up changes nothing.
 */
#include "ostrel/util/logging/logging_config.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::logging_config {
namespace {
namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa". A rule of 61 signs would therefore count as two rules of 60.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The set-up runs once per process, so one suite walks through it in order, with the home
// directory in a temporary place before the log directory is first asked for.
class LoggingSetup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new ostrel::test_support::TempDir();
    env_ = new ostrel::test_support::ScopedEnv("HOME", home_->path().c_str());
  }
  static void TearDownTestSuite() {
    // Undone in reverse order, so HOME stops pointing at the directory before that directory's
    // owner is destroyed.
    delete env_;
    delete home_;
  }
  static fs::path logs() { return home_->path() / ".ostrel" / "logs"; }

  static ostrel::test_support::TempDir* home_;
  static ostrel::test_support::ScopedEnv* env_;
};
ostrel::test_support::TempDir* LoggingSetup::home_ = nullptr;
ostrel::test_support::ScopedEnv* LoggingSetup::env_ = nullptr;

TEST_F(LoggingSetup, WebApplicationArgumentsRouteRecordsByLevel) {
  logger("ostrel.server.api")->warn("before the set-up");  // no handler yet
  // The directory exists after this call alone, before the set-up has run.
  EXPECT_EQ(log_dir(), logs());
  EXPECT_TRUE(fs::is_directory(logs()));

  ::testing::internal::CaptureStdout();
  setup_logging({.console_level = Level::INFO, .file_level = Level::INFO, .enable_file = true});
  // The same logger object that was asked for before the set-up; it now reaches the handlers
  // through the shared sink.
  const auto api = logger("ostrel.server.api");
  api->debug("debug record");
  api->info("info record");
  api->warn("warning record");
  // This name has no threshold of its own. It inherits WARNING from "sqlalchemy", so the info
  // record stops at the logger and reaches no handler.
  logger("sqlalchemy.pool")->info("pool info");
  logger("sqlalchemy.pool")->warn("pool warning");
  logger("ostrel.server.storage.kuzu_backend.extra")->info("long name");
  setup_logging({.enable_file = false});  // no second banner, no second handler
  get_logger("ostrel.x")->info("after");
  const std::string console = ::testing::internal::GetCapturedStdout();
  const std::string main_log = read(logs() / "ostrel.log");
  const std::string error_log = read(logs() / "ostrel_error.log");

  EXPECT_EQ(count(console, "before the set-up"), 0);
  EXPECT_EQ(count(console, "Ostrel Server starting at "), 1);
  EXPECT_EQ(count(console, std::string(60, '=')), 2);
  EXPECT_EQ(count(console, "Log directory: " + logs().string()), 1);
  EXPECT_EQ(count(console, "Console level: INFO | File level: INFO"), 1);
  EXPECT_EQ(count(main_log, "Ostrel Server starting at "), 1);
  EXPECT_EQ(count(error_log, "Ostrel Server starting at "), 0);

  // The console shows the debug record although console_level is INFO, since that option only
  // changes the banner. The padding of both columns is part of the expected text.
  EXPECT_EQ(count(console, "| DEBUG    | ostrel.server.api            | debug record\n"), 1);
  EXPECT_EQ(count(main_log, "debug record"), 0);
  EXPECT_EQ(count(console, "info record"), 1);
  EXPECT_EQ(count(main_log, "| INFO     | ostrel.server.api            | info record\n"), 1);
  EXPECT_EQ(count(error_log, "info record"), 0);
  // One copy is expected in each of the three outputs, as WARNING passes the error log's threshold
  // too.
  EXPECT_EQ(count(console + main_log + error_log, "warning record"), 3);

  EXPECT_EQ(count(console + main_log + error_log, "pool info"), 0);
  EXPECT_EQ(count(console + main_log + error_log, "pool warning"), 3);
  // The name has 40 characters, more than the column's 28, and must appear uncut with no padding
  // before the bar.
  EXPECT_EQ(count(console, "| ostrel.server.storage.kuzu_backend.extra | long name"), 1);
  EXPECT_EQ(count(console, "| after\n"), 1);
}

TEST_F(LoggingSetup, UnhandledErrorIsLoggedOnceAndNotPrintedAgain) {
  // The fast style forks without running the program again, so the child inherits the loggers,
  // handlers and HOME already set up here.
  GTEST_FLAG_SET(death_test_style, "fast");
  setup_logging();
  // The matcher looks at the child's standard error. The message would show up there if the hook
  // went on to the platform's verbose handler.
  EXPECT_EXIT(
      {
        try {
          throw std::runtime_error("kaboom");
        } catch (...) {
          // Called inside the catch block, so the exception is still current and the hook can name
          // its type and message.
          std::terminate();
        }
      },
      ::testing::KilledBySignal(SIGABRT), ::testing::Not(::testing::HasSubstr("kaboom")));
  // The child wrote these lines before it aborted; the parent reads them from the shared files. A
  // critical record passes both files' thresholds, so each holds it once.
  const std::string error_log = read(logs() / "ostrel_error.log");
  EXPECT_EQ(count(error_log,
                  "| CRITICAL | ostrel.unhandled             | Unhandled exception "
                  "(hook)\nstd::runtime_error: kaboom\n"),
            1);
  EXPECT_EQ(count(read(logs() / "ostrel.log"), "kaboom"), 1);
}

}  // namespace
}  // namespace ostrel::logging_config
