/*
 * Wraps a request handler to log its method, path, status and duration. log_requests times the
 * call to the next handler and writes one entry afterwards, whether that handler returns or
 * throws. The helpers turn the path and a caught exception into printable text.
 */
#include "ostrel/server/api/main/log_requests.hpp"

#include <cxxabi.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::api::main {
namespace {

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Rethrows to recover the object, since an exception_ptr cannot be inspected directly. A
// std::runtime_error holding "boom" becomes "std::runtime_error: boom".
std::string exception_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    std::string kind = status == 0 && demangled != nullptr ? demangled : typeid(error).name();
    // The demangled name is allocated with malloc, so it is released with free, after `kind` has
    // copied it; null is allowed.
    std::free(demangled);
    return kind + ": " + error.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

// A newline becomes the four characters \x0a, so a path cannot begin a log line of its own.
std::string loggable_path(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    // Where char is signed, UTF-8 bytes would be negative and pass the `< 0x20` test; unsigned,
    // they are kept unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      out += fmt::format("\\x{:02x}", byte);
    } else {
      out += c;
    }
  }
  return out;
}

void log_requests(const httplib::Request& req, httplib::Response& res,
                  const routing::Handler& call_next) {
  const auto log = logging_config::logger("ostrel.server.api");
  const auto start = std::chrono::steady_clock::now();
  try {
    call_next(req, res);
  } catch (...) {
    // The 500 is written literally because the exception left before a final status was known.
    log->error("{} {} -> 500 ({:.1f}ms) UNHANDLED\n{}", req.method, loggable_path(req.path),
               milliseconds_since(start), exception_text(std::current_exception()));
    throw;
  }
  const double elapsed = milliseconds_since(start);
  const auto level = res.status >= 400 ? spdlog::level::warn : spdlog::level::info;
  log->log(level, "{} {} -> {} ({:.1f}ms)", req.method, loggable_path(req.path), res.status,
           elapsed);
}

}  // namespace ostrel::server::api::main
