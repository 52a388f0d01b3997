#pragma once
// Where the programs read and write at run time. Each location may be overridden by an
// environment variable, read afresh at every call; otherwise it lies under the application root,
// the directory of the running program file.
#include <filesystem>
#include <string_view>

namespace ostrel::runtime {

// Both delivered programs are packaged builds.
bool is_frozen();
// Computed once per process, then fixed whatever the environment or current directory become.
std::filesystem::path base_dir();
// OSTREL_DATA_DIR or base_dir()/"data"; created with its parents on every call.
std::filesystem::path data_dir();
// data_dir() joined with `name`, one of the server's own files (claim_own_file); the file itself
// is not touched.
std::filesystem::path data_file(std::string_view name);
// OSTREL_CONFIG or base_dir()/"ostrel.toml"; nothing is created or tested.
std::filesystem::path config_path();
// OSTREL_STATIC_DIR, else "frontend/dist" when it holds "index.html", else "frontend".
std::filesystem::path static_dir();

// A variable's value as a path: "~" or "~user" expanded, made absolute against the current
// directory, links and dot components resolved; the path need not exist.
std::filesystem::path expand_and_resolve(std::string_view value);

}  // namespace ostrel::runtime
