#include "ostrel/server/api/routers/store_path.hpp"

#include <string>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/runtime.hpp"
#include "ostrel/util/paths.hpp"

namespace ostrel::server::api::routers {
namespace fs = std::filesystem;

fs::path store_path_inside_data_dir(std::string_view requested) {
  const fs::path data_dir = fs::canonical(runtime::data_dir());
  std::error_code failure;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(requested)), failure);
  if (failure || requested.empty() || !is_below(resolved, data_dir)) {
    throw HttpError(400, std::string(STORE_PATH_OUTSIDE_DATA_DIR));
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
