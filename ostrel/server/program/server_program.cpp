/*
 * Runs the server process from its arguments to its exit code. main() refuses arguments, blocks
 * the stop signals, reads host, port and log level from the environment and hands over to serve().
 * That function starts the application, binds, and listens until the server is stopped, while a
 * SignalWatcher thread waits for the signals. The order matters: signals are blocked before the
 * server's threads exist, and the application is stopped only after listening has ended and the
 * watcher is joined.
 */
#include "ostrel/server/program/server_program.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include "ostrel/server/api/main/app.hpp"
#include "ostrel/server/api/main/serve.hpp"
#include "ostrel/server/program/command_line.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::program {
namespace {

// The fallback applies only to an unset variable. One set to empty yields an empty text, which for
// the port then fails to parse.
std::string setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

// The range from tab to carriage return covers codes 9 to 13, so newline, vertical tab and form
// feed count as well.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string python_repr(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// Names match exactly and in lower case; "INFO" gives no level, and main() then exits with 1.
// "trace" shares DEBUG.
std::optional<logging_config::Level> server_level(std::string_view name) {
  using logging_config::Level;
  if (name == "critical") return Level::CRITICAL;
  if (name == "error") return Level::ERROR;
  if (name == "warning") return Level::WARNING;
  if (name == "info") return Level::INFO;
  if (name == "debug" || name == "trace") return Level::DEBUG;
  return std::nullopt;
}

// Waits for SIGINT or SIGTERM (blocked in every thread) and stops the server; ends on its own
// once the server has stopped for another reason.
class SignalWatcher {
 public:
  explicit SignalWatcher(api::routing::ApiHttpServer& server)
      : thread_([this, &server] { watch(server); }) {}
  // Joining here keeps the thread from outliving the flag and the server it refers to. The wait is
  // about one poll interval at most when the thread is idle.
  ~SignalWatcher() {
    done_ = true;
    thread_.join();
  }

 private:
  void watch(api::routing::ApiHttpServer& server) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // 200,000,000 ns is 0.2 s: how long a wait lasts before done_ is looked at again.
    const timespec poll{0, 200'000'000};
    while (!done_) {
      // Takes a pending blocked signal and returns its number; a timeout gives -1 and the loop
      // goes round.
      if (sigtimedwait(&signals, nullptr, &poll) > 0) {
        logging_config::logger("ostrel.server.http")->info("Shutting down");
        server.stop();
        return;
      }
    }
  }

  // Declared before thread_ because members are initialised in this order: the new thread reads
  // the flag at once.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Must run before any thread is started, since threads inherit the mask. A thread with these
// signals unblocked could receive one and the default action would end the process without an
// orderly stop.
void block_stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A client that hangs up mid-reply must not end the process.
  signal(SIGPIPE, SIG_IGN);
}

int serve(const std::string& host, long long port) {
  api::main::App& app = api::main::app();
  const auto http_log = logging_config::logger("ostrel.server.http");
  try {
    app.lifespan.start();
  } catch (const std::exception& error) {
    http_log->error("Application startup failed: {}", error.what());
    return EXIT_STARTUP_FAILED;
  }
  std::cout << start_line(host, port) << std::flush;

  api::routing::ApiHttpServer server;
  api::main::attach(app, server);
  // The range test comes first, so 70000 or -1 never reaches bind() and the cast to int cannot
  // lose digits.
  if (port < 0 || port > 65535 || !server.bind(host, static_cast<int>(port))) {
    const int failure = errno;
    http_log->error("error while attempting to bind on address ('{}', {}): {}", host, port,
                    std::strerror(failure));
    app.lifespan.stop();
    return 1;
  }
  {
    // listen_after_bind() blocks until the server stops. The inner scope then joins the watcher
    // before the application is stopped and before the server is destroyed.
    SignalWatcher watcher(server);
    server.listen_after_bind();
  }
  app.lifespan.stop();
  return 0;
}

}  // namespace

// Reads a decimal integer with optional outer spaces, one sign and single underscores between
// digits: " 8_000 " gives 8000, while "8__0", "+-5" and "80a" give nothing.
std::optional<long long> python_int(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Also catches a lone sign, which leaves an empty text after its removal.
  if (text.empty() || text.front() == '_' || text.back() == '_') return std::nullopt;
  long long value = 0;
  char previous = '\0';
  for (const char c : text) {
    if (c == '_') {
      if (previous == '_') return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      // Tests before multiplying, because signed overflow is undefined. With 922337203685477580
      // read so far, a next digit 7 just reaches LLONG_MAX and is accepted; an 8 is refused.
      if (value > (LLONG_MAX - (c - '0')) / 10) return std::nullopt;
      value = value * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
    previous = c;
  }
  // The value is at most LLONG_MAX, so negating it cannot overflow.
  return negative ? -value : value;
}

std::string start_line(std::string_view host, long long port) {
  return "\n启动服务：http://" + std::string(host) + ":" + std::to_string(port) +
         "  （浏览器访问该地址即可）\n";
}

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  // Help is given only for a sole argument; "--help x" falls through to the refusal below.
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::cout << help_text();
    return 0;
  }
  if (argc > 1) {
    std::cerr << usage_line() << "\nostrel-server: error: unrecognized arguments:";
    for (int i = 1; i < argc; ++i) std::cerr << ' ' << argv[i];
    std::cerr << "\n";
    return EXIT_USAGE;
  }
  // Whatever the server makes (stores, their logs, uploads, key files, request logs) is its own:
  // files 0600, folders 0700.
  ::umask(077);
  block_stop_signals();
  const std::string host = setting("OSTREL_HOST", "0.0.0.0");
  const std::string port_text = setting("OSTREL_PORT", "8000");
  const std::optional<long long> port = python_int(port_text);
  // Rejects only text that is not an integer; whether the number is a usable port is decided in
  // serve().
  if (!port) {
    std::cerr << "ValueError: invalid literal for int() with base 10: " << python_repr(port_text)
              << "\n";
    return 1;
  }
  const std::string log_level = setting("OSTREL_LOG_LEVEL", "info");
  const std::optional<logging_config::Level> level = server_level(log_level);
  if (!level) {
    std::cerr << "KeyError: " << python_repr(log_level) << "\n";
    return 1;
  }
  // Turns an exception that leaves serve() into a logged message and exit code 1 instead of a call
  // to std::terminate.
  try {
    logging_config::set_threshold("ostrel.server.http", *level);
    return serve(host, *port);
  } catch (const std::exception& error) {
    logging_config::logger("ostrel.unhandled")
        ->critical("Unhandled exception (hook)\n{}", error.what());
    return 1;
  }
}

}  // namespace ostrel::server::program
