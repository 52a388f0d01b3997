#include "ostrel/server/api/routers/store_path.hpp"

#include <fstream>
#include <string>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/util/paths.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::routers {
namespace fs = std::filesystem;

namespace {

// Every graph-store file begins so.
constexpr std::string_view GRAPH_STORE_MAGIC = "KUZU";

// Why the file at `path` is no graph store; empty when it is one or is not there yet. The
// server's own SQLite files and key files are refused here, whatever their names.
std::string why_no_graph_store(const fs::path& path) {
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure || !fs::exists(status)) return {};
  if (fs::is_directory(status)) return "it is a directory";
  if (!fs::is_regular_file(status)) return "it is no regular file";
  std::ifstream file(path, std::ios::binary);
  std::string head(GRAPH_STORE_MAGIC.size(), '\0');
  if (!file.read(head.data(), static_cast<std::streamsize>(head.size()))) {
    return "it is too short to be one";
  }
  if (head != GRAPH_STORE_MAGIC) return "it holds data of another kind";
  return {};
}

}  // namespace

fs::path store_path_inside_data_dir(std::string_view requested) {
  // The file system ends a name at a NUL: "store.db\0x" would open "store.db".
  if (requested.find('\0') != std::string_view::npos) {
    throw HttpError(400, std::string(STORE_PATH_WITH_NUL));
  }
  const fs::path data_dir = fs::canonical(runtime::data_dir());
  std::error_code failure;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(requested)), failure);
  if (failure || requested.empty() || !is_below(resolved, data_dir)) {
    throw HttpError(400, std::string(STORE_PATH_OUTSIDE_DATA_DIR));
  }
  if (const std::string why = why_no_graph_store(resolved); !why.empty()) {
    throw HttpError(400, "db_path names no graph store: " + why);
  }
  return resolved;
}

std::optional<fs::path> existing_store_path_inside_data_dir(std::string_view requested) {
  fs::path path = store_path_inside_data_dir(requested);
  std::error_code failure;
  if (!fs::exists(path, failure)) return std::nullopt;
  return path;
}

}  // namespace ostrel::server::api::routers
