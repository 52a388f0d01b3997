#pragma once
// The one line format of every handler:
// "2026-12-27 04:50:00.123 | WARNING  | ostrel.server.api            | message".
#include <spdlog/formatter.h>

#include <memory>
#include <string_view>

namespace ostrel::logging {

// Level names as the logs show them; spdlog's trace reads as DEBUG.
std::string_view level_name(spdlog::level::level_enum level);

class LineFormatter : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
  std::unique_ptr<spdlog::formatter> clone() const override;
};

}  // namespace ostrel::logging
