#include "ostrel/ingestion/core/connectors/local_database_path.hpp"

#include <system_error>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/own_files.hpp"
#include "ostrel/util/paths.hpp"

namespace ostrel::ingestion::core {
namespace {

// The server's own files in the data directory: its stores (with their journals and write-ahead
// logs) and its hidden key files. A client reading them would read every account and secret.
bool is_server_file(const std::filesystem::path& relative) {
  if (relative.empty()) return false;
  const std::string first = relative.begin()->string();
  return first.starts_with("ostrel.db") || first.starts_with("ostrel_assets.db") ||
         first.starts_with("ostrel_kuzu.db") ||
         (first.starts_with(".") && first != "." && first != "..");
}

}  // namespace

std::optional<std::filesystem::path> resolve_local_database(std::string_view database,
                                                            const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  if (database.empty() || database == ":memory:") return std::nullopt;
  // The file system ends a name at a NUL: "a.db\0x" would open "a.db".
  if (database.find('\0') != std::string_view::npos) {
    throw InvalidValue("A database path must not contain a NUL character");
  }
  std::error_code error;
  const fs::path base = fs::weakly_canonical(fs::absolute(root), error);
  if (error) throw InvalidValue("Path outside the data directory");
  fs::path candidate(database);
  if (candidate.is_relative()) candidate = base / candidate;
  // weakly_canonical follows the links of the part that exists, so a link cannot lead outside.
  const fs::path resolved = fs::weakly_canonical(candidate, error);
  if (error) throw InvalidValue("Path outside the data directory");
  if (!is_below(resolved, base)) throw InvalidValue("Path outside the data directory");
  if (is_server_file(resolved.lexically_relative(base))) {
    throw InvalidValue("Path outside the data directory");
  }
  // By what the file is, whatever its name: the same file under another name or link.
  if (is_own_file(resolved)) throw InvalidValue("The server's own files are no data source");
  return resolved;
}

}  // namespace ostrel::ingestion::core
