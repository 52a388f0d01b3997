/*
 * Works out where the server's files lie, from environment variables or from defaults beside the
 * running program. A variable's text goes through expand_and_resolve(), which expands a leading
 * tilde before it makes the path absolute; the defaults build on base_dir(). Directories are
 * created by data_dir() alone, and so also when data_file() calls it.
 */
#include "ostrel/util/runtime/runtime.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ostrel/util/own_files.hpp"

namespace ostrel::runtime {
namespace fs = std::filesystem;

namespace {

// Unset and empty both count as absent.
std::optional<std::string> read_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// An empty name means the current user: HOME comes first, then the password database entry of the
// real uid. A named user is looked up in the database only.
std::optional<std::string> home_of(std::string_view user) {
  if (user.empty()) {
    if (auto home = read_variable("HOME")) return home;
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
    return std::string(entry->pw_dir);
  }
  const passwd* entry = getpwnam(std::string(user).c_str());
  if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
  return std::string(entry->pw_dir);
}

// "~" and "~user" at the start; an unknown user leaves the text as it is, like the shell.
std::string expand_user(std::string_view value) {
  if (value.empty() || value.front() != '~') return std::string(value);
  const std::size_t slash = value.find('/');
  // In "~db/x" the slash is at 3, so the name is the 2 characters "db"; "~" and "~/x" both give an
  // empty name.
  const std::string_view user =
      value.substr(1, slash == std::string_view::npos ? value.npos : slash - 1);
  const auto home = home_of(user);
  if (!home) return std::string(value);
  return *home + std::string(slash == std::string_view::npos ? "" : value.substr(slash));
}

fs::path compute_base_dir() {
  // The running program's file, links followed; /proc is always there on our platform.
  const fs::path program = fs::canonical("/proc/self/exe");
  return program.parent_path();
}

}  // namespace

fs::path expand_and_resolve(std::string_view value) {
  fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(expand_user(value))));
  // weakly_canonical keeps a trailing separator from a missing "x/." tail.
  if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
  return resolved;
}

bool is_frozen() { return true; }

fs::path base_dir() {
  // Initialised by the first call; if that throws, the next call tries again.
  static const fs::path root = compute_base_dir();
  return root;
}

fs::path data_dir() {
  const auto variable = read_variable("OSTREL_DATA_DIR");
  const fs::path dir = variable ? expand_and_resolve(*variable) : base_dir() / "data";
  // An existing directory is no error, but a regular file at this path makes it throw.
  fs::create_directories(dir);
  return dir;
}

fs::path data_file(std::string_view name) {
  fs::path path = data_dir() / fs::path(name);
  claim_own_file(path);
  return path;
}

fs::path config_path() {
  if (const auto variable = read_variable("OSTREL_CONFIG")) return expand_and_resolve(*variable);
  return base_dir() / "ostrel.toml";
}

fs::path static_dir() {
  if (const auto variable = read_variable("OSTREL_STATIC_DIR")) {
    return expand_and_resolve(*variable);
  }
  const fs::path frontend = base_dir() / "frontend";
  std::error_code ignored;
  // symlink_status does not follow a link, so "index.html" counts even as a link to nowhere. With
  // the error code, a path that cannot be examined falls back to "frontend" and does not throw.
  if (fs::exists(fs::symlink_status(frontend / "dist" / "index.html", ignored))) {
    return frontend / "dist";
  }
  return frontend;
}

}  // namespace ostrel::runtime
