/*
 * Attaches an in-memory sink to a named logger on construction and detaches it on destruction, so
 * a test can read what was logged in between through text().
 */
#pragma once
// Test helper: the lines one logger writes while the capture lives, at the given threshold.
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::quality::log_testing {

class LogCapture {
 public:
  LogCapture(const std::string& name, logging_config::Level level)
      : logger_(logging_config::logger(name)),
        sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(lines_)) {
    // Level and message only, as in "info [scheduler] stopped", so tests can compare whole lines.
    sink_->set_pattern("%l %v");
    logging_config::set_threshold(name, level);
    logger_->sinks().push_back(sink_);
  }
  ~LogCapture() {
    // The logger can outlive the capture, and the sink writes into lines_, so it must be detached
    // before lines_ is destroyed.
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string text() const { return lines_.str(); }

 private:
  std::shared_ptr<spdlog::logger> logger_;
  // Declared before sink_, whose construction takes this stream.
  std::ostringstream lines_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

}  // namespace ostrel::server::quality::log_testing
