#include "ostrel/util/paths.hpp"

namespace ostrel {

bool is_below(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto part = path.begin();
  for (const std::filesystem::path& folder_part : folder) {
    // A trailing separator ends the folder in an empty part.
    if (folder_part.empty()) continue;
    if (part == path.end() || *part != folder_part) return false;
    ++part;
  }
  for (; part != path.end(); ++part) {
    if (!part->empty()) return true;
  }
  return false;
}

}  // namespace ostrel
