#include "ostrel/storage/kuzu_backend/staging_dir.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <vector>

#include "ostrel/storage/kuzu_backend/handles.hpp"

namespace ostrel::storage::kuzu {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view NAME_PREFIX = "ostrel-kuzu-";

// What a signal handler may remove: fixed storage, since it can neither allocate nor lock.
constexpr std::size_t PATH_CAPACITY = 4096;
constexpr int FILES_PER_DIR = 4;
// FILLING and NAMING last while the maker holds the ending signals back on its own thread, so a
// handler that sees them runs on another thread and waits for the maker to be done.
enum SlotState : int { FREE, FILLING, NAMING, ACTIVE };
struct Slot {
  std::atomic<int> state{FREE};
  std::atomic<int> file_count{0};
  char dir[PATH_CAPACITY];
  char unlocked_dir[PATH_CAPACITY];  // its name until it is locked
  char files[FILES_PER_DIR][PATH_CAPACITY];
};
std::array<Slot, 32> slots;

constexpr std::array<int, 3> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP};

// Another thread of the save may still make a folder's name or a staged file while the handler
// runs on this one: it waits for the name and empties the folder until it goes, for a bounded
// while.
constexpr int REMOVAL_ATTEMPTS = 1000;
constexpr timespec REMOVAL_PAUSE{.tv_sec = 0, .tv_nsec = 1'000'000};

void remove_slot_on_signal(const Slot& slot) {
  for (int attempt = 0; attempt < REMOVAL_ATTEMPTS; ++attempt) {
    const int state = slot.state.load();
    if (state == FREE || state == ACTIVE) break;
    nanosleep(&REMOVAL_PAUSE, nullptr);
  }
  if (slot.state.load() != ACTIVE) return;
  for (int attempt = 0; attempt < REMOVAL_ATTEMPTS; ++attempt) {
    const int count = slot.file_count.load();
    for (int i = 0; i < count; ++i) unlink(slot.files[i]);
    const bool gone = rmdir(slot.dir) == 0 || errno == ENOENT;
    const bool unlocked_gone = rmdir(slot.unlocked_dir) == 0 || errno == ENOENT;
    if (gone && unlocked_gone) return;
    nanosleep(&REMOVAL_PAUSE, nullptr);
  }
}

void remove_staging_on_signal(int signal_number) {
  for (const Slot& slot : slots) {
    if (slot.state.load() != FREE) remove_slot_on_signal(slot);
  }
  // Then end the way the signal would have ended the process.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Only where the signal would end the process: a program that handles one itself keeps its
// handler, and its save's files go when the save unwinds.
void install_signal_cleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal_number : ENDING_SIGNALS) {
      struct sigaction current {};
      if (sigaction(signal_number, nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction cleanup {};
      cleanup.sa_handler = remove_staging_on_signal;
      sigemptyset(&cleanup.sa_mask);
      sigaction(signal_number, &cleanup, nullptr);
    }
  });
}

// Holds the ending signals back on this thread while a folder is made and recorded: one that
// came in between would end the process before the handler knows the folder.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : ENDING_SIGNALS) sigaddset(&ending, signal_number);
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
  }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

bool copy_path(char* out, const std::string& path) {
  if (path.size() >= PATH_CAPACITY) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

// A slot taken before its folder is made: a handler on another thread then waits for its names.
int reserve_slot() {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    int expected = FREE;
    if (slots[i].state.compare_exchange_strong(expected, FILLING)) return i;
  }
  return -1;  // too many saves at once: this one's files go at the next open after a signal
}

// False, and the slot free, when a name is too long to keep.
bool name_slot(int slot, const std::string& dir, const std::string& unlocked_dir) {
  if (!copy_path(slots[slot].dir, dir) || !copy_path(slots[slot].unlocked_dir, unlocked_dir)) {
    slots[slot].state.store(FREE);
    return false;
  }
  slots[slot].file_count.store(0);
  slots[slot].state.store(NAMING);
  return true;
}

// A directory is made under this mark in front of its name and takes the name once its maker
// holds its lock: a directory of the name without the lock is one whose maker has ended.
constexpr char UNLOCKED_MARK = '.';

// The pid in "ostrel-kuzu-<pid>-XXXXXX", or 0.
pid_t owner_pid(std::string_view name) {
  if (!name.starts_with(NAME_PREFIX)) return 0;
  name.remove_prefix(NAME_PREFIX.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;
  pid_t pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

}  // namespace

StagingDir::StagingDir() {
  install_signal_cleanup();
  const fs::path temp = fs::absolute(fs::temp_directory_path());
  const std::string name = std::string(NAME_PREFIX) + std::to_string(getpid()) + "-XXXXXX";
  const std::string pattern = (temp / (UNLOCKED_MARK + name)).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const EndingSignalsHeld held;
  // Ending signals may reach the other threads: from here the handler waits for this one.
  slot_ = reserve_slot();
  if (mkdtemp(buffer.data()) == nullptr) {
    if (slot_ >= 0) slots[slot_].state.store(FREE);
    throw KuzuError("could not create a staging directory under " + pattern);
  }
  const fs::path made = buffer.data();
  path_ = temp / made.filename().string().substr(1);
  if (slot_ >= 0 && !name_slot(slot_, path_.string(), made.string())) slot_ = -1;
  lock_fd_ = open(made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_fd_ < 0 || flock(lock_fd_, LOCK_EX) != 0 || rename(made.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    if (lock_fd_ >= 0) close(lock_fd_);
    rmdir(made.c_str());
    if (slot_ >= 0) slots[slot_].state.store(FREE);
    throw KuzuError("could not lock a staging directory under " + pattern + ": " +
                    std::strerror(error));
  }
  if (slot_ >= 0) slots[slot_].state.store(ACTIVE);
}

StagingDir::~StagingDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  // Only once the directory is gone: no other process may take it for a stale one.
  close(lock_fd_);
  if (slot_ >= 0) slots[slot_].state.store(FREE);
}

fs::path StagingDir::file(const std::string& name) {
  fs::path file = path_ / name;
  if (slot_ >= 0) {
    Slot& slot = slots[slot_];
    const int index = slot.file_count.load();
    if (index < FILES_PER_DIR && copy_path(slot.files[index], file.string())) {
      slot.file_count.store(index + 1);
    }
  }
  return file;
}

bool StagingDir::loadable() const {
  return path_.string().find_first_of("*?[") == std::string::npos;
}

void remove_stale_staging_dirs() {
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  if (error) return;
  for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
    const std::string filename = it->path().filename().string();
    std::string_view name = filename;
    const bool unlocked = name.starts_with(UNLOCKED_MARK);
    if (unlocked) name.remove_prefix(1);
    const pid_t pid = owner_pid(name);
    if (pid <= 0 || pid == getpid()) continue;
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid()) {
      continue;
    }
    if (unlocked) {
      // Its maker ended before it took the lock, unless the pid is alive or not ours to judge.
      if (kill(pid, 0) == 0 || errno != ESRCH) continue;
    } else {
      // The lock tells, not the pid: a busy machine soon gives an ended process's pid to another.
      const int fd = open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) continue;
      const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
      close(fd);
      if (held) continue;
    }
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace ostrel::storage::kuzu
