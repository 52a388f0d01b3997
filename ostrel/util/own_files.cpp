/*
 * Keeps one mutex-guarded set of claimed paths for the whole process and tests a path against each
 * of them by file identity on disk.
 */
#include "ostrel/util/own_files.hpp"

#include <mutex>
#include <set>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// The empty suffix stands for the claimed file itself.
constexpr const char* COMPANIONS[] = {"", "-journal", "-wal", "-shm", ".wal", ".shadow"};

struct Claims {
  std::mutex lock;
  std::set<fs::path> paths;
};

Claims& claims() {
  // Built on first use, so a claim made during static initialization finds it ready.
  static Claims instance;
  return instance;
}

}  // namespace

void claim_own_file(const fs::path& path) {
  Claims& all = claims();
  const std::lock_guard guard(all.lock);
  // An absolute path keeps its meaning if the working directory changes later.
  all.paths.insert(fs::absolute(path));
}

bool is_own_file(const fs::path& path) {
  Claims& all = claims();
  const std::lock_guard guard(all.lock);
  for (const fs::path& own : all.paths) {
    for (const char* companion : COMPANIONS) {
      std::error_code failure;
      const fs::path candidate = own.string() + companion;
      // A companion that does not exist sets `failure` or compares unequal, and so is no match.
      if (fs::equivalent(path, candidate, failure) && !failure) return true;
    }
  }
  return false;
}

}  // namespace ostrel
