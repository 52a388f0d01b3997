/*
 * Settles which store a command uses, stopping at the first source that applies. A null result
 * means that none was named or found, so callers must test for it.
 */
#include <filesystem>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"
#include "ostrel/storage/base.hpp"

namespace ostrel::cli {

std::unique_ptr<storage::StorageBackend> open_backend(const std::optional<std::string>& db_path,
                                                      const std::optional<std::string>& config) {
  // A database path wins outright: a --config given beside it is neither read nor checked.
  if (db_path) return storage::open_kuzu_store(*db_path);
  std::filesystem::path config_file;
  if (config) {
    config_file = *config;
  } else if (std::filesystem::exists(DEFAULT_CONFIG)) {
    config_file = DEFAULT_CONFIG;
  } else {
    return nullptr;
  }
  if (!std::filesystem::exists(config_file)) {
    err_console().print("[red]Config file not found:[/red] {}", {display_path(*config)});
    throw CommandExit{2};
  }
  return storage::backend_from_config(storage::load_config(config_file));
}

}  // namespace ostrel::cli
