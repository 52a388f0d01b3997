#pragma once
// A data directory serves one server process at a time. Its owner holds a lock on a file in it
// while it lives; the end of the process releases it however it ends, so a second server finds
// it held only while the first still runs, and a killed one leaves nothing to clear.
#include <filesystem>

#include "ostrel/util/errors.hpp"

namespace ostrel::runtime {

// Another live process owns the directory; the message names it and that process's pid.
class DataDirInUse : public Error {
 public:
  using Error::Error;
};

inline constexpr const char* DATA_DIR_LOCK_FILE = "ostrel-server.lock";

class DataDirOwnership {
 public:
  // Takes the lock without waiting; throws DataDirInUse when it is held, Error when the lock
  // file cannot be made.
  explicit DataDirOwnership(const std::filesystem::path& dir);
  ~DataDirOwnership();
  DataDirOwnership(const DataDirOwnership&) = delete;
  DataDirOwnership& operator=(const DataDirOwnership&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace ostrel::runtime
