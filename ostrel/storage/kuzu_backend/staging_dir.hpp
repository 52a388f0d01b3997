#pragma once
// The private temporary directory a save stages its files in. It goes when the save ends, when
// the process is ended by SIGINT, SIGTERM or SIGHUP while the save runs, and, after a SIGKILL,
// at the next open of any store: the process that made it holds a lock on it while it lives,
// which its end releases however it ends. Its name carries that process's pid.
#include <filesystem>
#include <string>

namespace ostrel::storage::kuzu {

class StagingDir {
 public:
  StagingDir();
  ~StagingDir();
  StagingDir(const StagingDir&) = delete;
  StagingDir& operator=(const StagingDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // A file of the directory; only files named here are removed on a signal.
  std::filesystem::path file(const std::string& name);
  // Whether LOAD FROM reads the files here as named: it expands glob patterns in its path.
  bool loadable() const;

 private:
  std::filesystem::path path_;
  int slot_ = -1;
  int lock_fd_ = -1;
};

// Removes the staging directories under the temp dir whose process has ended: those no process
// holds the lock of, whatever process has their pid now.
void remove_stale_staging_dirs();

}  // namespace ostrel::storage::kuzu
