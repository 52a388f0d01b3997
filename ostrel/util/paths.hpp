#pragma once
// Containment of resolved paths, for files that clients name and that must stay in one folder.
#include <filesystem>

namespace ostrel {

// Whether `path` lies below `folder`, part by part; both already resolved (links followed, no
// "." or ".." parts). A folder is not below itself.
bool is_below(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace ostrel
