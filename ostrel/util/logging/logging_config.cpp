/*
 * Keeps the process's loggers in one tree and sends their records to standard output and two log
 * files. The loggers share a single fan-out sink, so a handler added during set-up also serves
 * loggers handed out before it. Thresholds are stored by dotted name and resolved into a level on
 * each logger. The set-up adds the handlers, installs a terminate hook that logs the escaping
 * exception, and ends with a banner.
 */
#include "ostrel/util/logging/logging_config.hpp"

#include <cxxabi.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <map>
#include <mutex>
#include <optional>

#include "ostrel/util/logging/line_formatter.hpp"
#include "ostrel/util/logging/midnight_file_sink.hpp"

namespace ostrel::logging_config {
namespace fs = std::filesystem;

namespace {

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::DEBUG:
      return spdlog::level::debug;
    case Level::INFO:
      return spdlog::level::info;
    case Level::WARNING:
      return spdlog::level::warn;
    case Level::ERROR:
      return spdlog::level::err;
    case Level::CRITICAL:
      return spdlog::level::critical;
  }
  return spdlog::level::debug;
}

// Standard output; a record that cannot be written is dropped without a word.
class ConsoleSink : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  // base_sink calls this with its mutex held, so lines from different threads do not mix. The
  // flush sends each line out at once even when standard output is a pipe or a file.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    try {
      spdlog::memory_buf_t line;
      formatter_->format(msg, line);
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fflush(stdout);
    } catch (...) {
    }
  }
  void flush_() override { std::fflush(stdout); }
};

// Loggers by dotted name under one root (""), which alone has handlers.
class LoggerTree {
 public:
  // The root's entry ends the search for an inherited threshold. Until the set-up lowers it,
  // loggers drop what is below WARNING, and the rest goes to a sink without handlers.
  LoggerTree() : root_sinks_(std::make_shared<spdlog::sinks::dist_sink_mt>()) {
    thresholds_[""] = Level::WARNING;
  }

  std::shared_ptr<spdlog::logger> get(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto& slot = loggers_[name];
    if (!slot) {
      slot = std::make_shared<spdlog::logger>(name, root_sinks_);
      // Trace is the lowest level, so each record that passes the logger's level also asks the
      // sinks to flush, without waiting for a later record.
      slot->flush_on(spdlog::level::trace);
      slot->set_level(to_spdlog(effective(name)));
    }
    return slot;
  }

  // A change at one name can alter any descendant, so the levels of all existing loggers are
  // worked out again. Loggers made later pick the threshold up in get().
  void set_threshold(const std::string& name, Level level) {
    std::lock_guard lock(mutex_);
    thresholds_[name] = level;
    for (auto& [logger_name, logger] : loggers_) {
      logger->set_level(to_spdlog(effective(logger_name)));
    }
  }

  // The sink's level is a second filter after the logger's own: a record must pass both to reach
  // this handler.
  void add_handler(std::shared_ptr<spdlog::sinks::sink> sink, Level threshold) {
    sink->set_formatter(std::make_unique<logging::LineFormatter>());
    sink->set_level(to_spdlog(threshold));
    root_sinks_->add_sink(std::move(sink));
  }

 private:
  // Drops the last dotted part until a threshold is found: "sqlalchemy.pool" has none of its own
  // and takes that of "sqlalchemy", while a name with no configured ancestor ends at "". Callers
  // hold mutex_.
  Level effective(std::string name) const {
    while (true) {
      if (const auto found = thresholds_.find(name); found != thresholds_.end()) {
        return found->second;
      }
      if (name.empty()) return Level::WARNING;
      const std::size_t dot = name.rfind('.');
      name = dot == std::string::npos ? std::string() : name.substr(0, dot);
    }
  }

  std::mutex mutex_;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> root_sinks_;
  std::map<std::string, std::shared_ptr<spdlog::logger>> loggers_;
  std::map<std::string, Level> thresholds_;
};

// Built on first use, so a logger can be asked for at any time, even during static initialisation.
LoggerTree& tree() {
  static LoggerTree instance;
  return instance;
}

bool initialized = false;
// Empty until the hook is installed, then the handler it replaced, which may be a null pointer;
// hence the two checks before it is called.
std::optional<std::terminate_handler> previous_hook;

// Local time in ISO form, microseconds only when they are not zero.
std::string local_isoformat_now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
      1000000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  std::string out = text;
  // 250 microseconds give ".000250"; the zero padding keeps the digits in their decimal places.
  if (micros != 0) {
    char fraction[24];
    std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(micros));
    out += fraction;
  }
  return out;
}

// Rethrows the current exception to learn its type, giving for example "std::runtime_error:
// kaboom". It needs an exception being handled, as there is in a terminate handler after an
// uncaught throw.
std::string current_exception_text() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "no active exception";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& error) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    // Copies the name before the buffer is freed, and falls back to the mangled name if demangling
    // fails. Freeing a null pointer does nothing.
    std::string kind = status == 0 && demangled ? demangled : typeid(error).name();
    std::free(demangled);
    return kind + ": " + error.what();
  } catch (...) {
    return "unknown exception";
  }
}

[[noreturn]] void ostrel_excepthook() {
  logger("ostrel.unhandled")->critical("Unhandled exception (hook)\n{}", current_exception_text());
  // The platform's default handler would only print the trace to standard error again.
  if (previous_hook && *previous_hook != nullptr &&
      *previous_hook != &__gnu_cxx::__verbose_terminate_handler) {
    (*previous_hook)();
  }
  // A terminate handler must not return, so this ends the process when no earlier handler was
  // called or when that handler came back.
  std::abort();
}

}  // namespace

std::string_view level_name(Level level) { return logging::level_name(to_spdlog(level)); }

const fs::path& log_dir() {
  // HOME is read on the first call only; later changes to it have no effect. If creating the
  // directory throws, the static stays uninitialised and the next call tries again.
  static const fs::path dir = [] {
    const char* home = std::getenv("HOME");
    fs::path path = fs::path(home != nullptr && *home != '\0' ? home : "/") / ".ostrel" / "logs";
    fs::create_directories(path);
    return fs::absolute(path);
  }();
  return dir;
}

void setup_logging(const LoggingOptions& options) {
  if (initialized) return;
  LoggerTree& loggers = tree();
  // Comes before any threshold or handler is changed: if the directory cannot be made, this throws
  // with the tree as it was, and a later call can start over.
  const fs::path& dir = log_dir();
  // Opens the root fully, so that for names without a nearer threshold the handlers' own levels
  // decide what is kept.
  loggers.set_threshold("", Level::DEBUG);
  loggers.add_handler(std::make_shared<ConsoleSink>(), Level::DEBUG);
  if (options.enable_file) {
    loggers.add_handler(std::make_shared<logging::MidnightFileSink>(dir / "ostrel.log"),
                        options.file_level);
    loggers.add_handler(std::make_shared<logging::MidnightFileSink>(dir / "ostrel_error.log"),
                        Level::WARNING);
  }
  loggers.set_threshold("uvicorn.access", Level::INFO);
  // "sqlalchemy.engine" would inherit WARNING anyway; its own entry keeps it there if "sqlalchemy"
  // is changed later.
  for (const char* quiet : {"sqlalchemy", "sqlalchemy.engine", "passlib"}) {
    loggers.set_threshold(quiet, Level::WARNING);
  }
  initialized = true;
  if (!previous_hook) previous_hook = std::set_terminate(&ostrel_excepthook);

  const auto banner = logger("ostrel");
  const std::string rule(60, '=');
  banner->info("{}", rule);
  banner->info("Ostrel Server starting at {}", local_isoformat_now());
  banner->info("Log directory: {}", dir.string());
  banner->info("Console level: {} | File level: {}", level_name(options.console_level),
               level_name(options.file_level));
  banner->info("{}", rule);
}

std::shared_ptr<spdlog::logger> get_logger(const std::string& name) {
  if (!initialized) setup_logging();
  return logger(name);
}

std::shared_ptr<spdlog::logger> logger(const std::string& name) { return tree().get(name); }

void set_threshold(const std::string& name, Level level) { tree().set_threshold(name, level); }

}  // namespace ostrel::logging_config
