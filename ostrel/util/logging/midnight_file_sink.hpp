#pragma once
// A log file that starts afresh at local midnight: the closed file is renamed to its name, "."
// and the date of the day it covers, and only the newest dated files are kept. Rotation happens
// only when a record is written, so a day without records leaves no dated file.
#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>

namespace ostrel::logging {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

class MidnightFileSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Opens (creating) the file at once; the first rotation is the midnight after the file's last
  // change, or after now for a new file. Throws the file system's error when it cannot open.
  MidnightFileSink(std::filesystem::path path, int backup_count = 30, WallClock clock = {});
  ~MidnightFileSink() override;

  // Local midnight following `t`.
  static std::chrono::system_clock::time_point next_midnight(
      std::chrono::system_clock::time_point t);

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  void open();
  void rotate(std::chrono::system_clock::time_point now);
  void remove_old_backups();

  std::filesystem::path path_;
  int backup_count_;
  WallClock clock_;
  std::FILE* file_ = nullptr;
  std::chrono::system_clock::time_point rollover_at_;
};

}  // namespace ostrel::logging
