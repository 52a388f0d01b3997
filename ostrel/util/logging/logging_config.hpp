#pragma once
// The server's logging: dotted logger names whose thresholds are inherited from the nearest
// configured ancestor, all writing through the root's handlers: the console and two log files
// in LOG_DIR that start afresh every day. The command-line program never sets this up.
#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ostrel::logging_config {

enum class Level { DEBUG, INFO, WARNING, ERROR, CRITICAL };

inline constexpr std::string_view DATE_FORMAT = "%Y-%m-%d %H:%M:%S";
inline constexpr std::string_view MSG_FORMAT =
    "%(asctime)s.%(msecs)03d | %(levelname)-8s | %(name)-28s | %(message)s";

// "~/.ostrel/logs", created by the first call (never at static initialisation, so that the
// command line makes no log directory).
const std::filesystem::path& log_dir();

struct LoggingOptions {
  Level console_level = Level::DEBUG;  // shown in the banner; the console takes every record
  Level file_level = Level::INFO;
  bool enable_file = true;
};

// Once per process; later calls change nothing.
void setup_logging(const LoggingOptions& options = {});
// The named logger, after running the set-up with the defaults if it has not run yet.
std::shared_ptr<spdlog::logger> get_logger(const std::string& name);
// The named logger without starting the set-up: what components log through.
std::shared_ptr<spdlog::logger> logger(const std::string& name);
// Sets a logger's own threshold; its descendants without one of their own follow it.
void set_threshold(const std::string& name, Level level);
std::string_view level_name(Level level);

}  // namespace ostrel::logging_config
