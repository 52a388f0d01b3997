/*
 * Turns a log record into text: local time with milliseconds, level and logger name in padded
 * columns, then the message and a newline. The formatter holds no state, so a clone is simply a
 * new instance.
 */
#include "ostrel/util/logging/line_formatter.hpp"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace ostrel::logging {

std::string_view level_name(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug:
      return "DEBUG";
    case spdlog::level::info:
      return "INFO";
    case spdlog::level::warn:
      return "WARNING";
    case spdlog::level::err:
      return "ERROR";
    case spdlog::level::critical:
      return "CRITICAL";
    // Values that are no real severity, such as spdlog's off, end up here.
    default:
      return "NOTSET";
  }
}

void LineFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
  const auto since_epoch = msg.time.time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  // The widths are minimums: CRITICAL fills its 8 columns exactly, and a name longer than 28
  // characters is kept whole and pushes the message to the right.
  fmt::format_to(std::back_inserter(dest), "{}.{:03d} | {:<8} | {:<28} | ", stamp, millis,
                 level_name(msg.level),
                 std::string_view(msg.logger_name.data(), msg.logger_name.size()));
  dest.append(msg.payload.data(), msg.payload.data() + msg.payload.size());
  dest.push_back('\n');
}

std::unique_ptr<spdlog::formatter> LineFormatter::clone() const {
  return std::make_unique<LineFormatter>();
}

}  // namespace ostrel::logging
