/*
 * Holds an exclusive flock on a file in the data directory for as long as the object lives. The
 * constructor opens the file, tries the lock, then either records its own pid or reads the
 * recorded one to word its refusal. The destructor only closes the descriptor, which gives up the
 * lock; the file itself stays.
 */
#include "ostrel/util/runtime/data_dir_owner.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ostrel/util/own_files.hpp"

namespace ostrel::runtime {
namespace {

// What the owner wrote: its pid, or nothing when it is still writing it.
std::string recorded_pid(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, static_cast<std::size_t>(got > 0 ? got : 0));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid;
}

}  // namespace

DataDirOwnership::DataDirOwnership(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / DATA_DIR_LOCK_FILE;
  claim_own_file(path);
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    throw Error("cannot open " + path.string() + ": " + std::strerror(errno));
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because the read and the close below may overwrite errno.
    const int failure = errno;
    const std::string pid = recorded_pid(fd_);
    ::close(fd_);
    // The destructor does not run for a constructor that throws, so the descriptor has to be
    // closed here.
    fd_ = -1;
    if (failure != EWOULDBLOCK) {
      throw Error("cannot lock " + path.string() + ": " + std::strerror(failure));
    }
    throw DataDirInUse("the data directory " + dir.string() + " is in use by another server" +
                       (pid.empty() ? std::string() : " (pid " + pid + ")"));
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The pid only names the owner in a refusal; the lock is what counts.
  [[maybe_unused]] const int cleared = ::ftruncate(fd_, 0);
  [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
}

DataDirOwnership::~DataDirOwnership() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace ostrel::runtime
