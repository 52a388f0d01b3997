#include "ostrel/storage/kuzu_backend/staging_dir.hpp"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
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
enum SlotState : int { FREE, FILLING, ACTIVE };
struct Slot {
  std::atomic<int> state{FREE};
  std::atomic<int> file_count{0};
  char dir[PATH_CAPACITY];
  char files[FILES_PER_DIR][PATH_CAPACITY];
};
std::array<Slot, 32> slots;

constexpr std::array<int, 3> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP};

void remove_staging_on_signal(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.state.load() != ACTIVE) continue;
    const int count = slot.file_count.load();
    for (int i = 0; i < count; ++i) unlink(slot.files[i]);
    rmdir(slot.dir);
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

int claim_slot(const std::string& dir) {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    int expected = FREE;
    if (!slots[i].state.compare_exchange_strong(expected, FILLING)) continue;
    if (!copy_path(slots[i].dir, dir)) {
      slots[i].state.store(FREE);
      return -1;
    }
    slots[i].file_count.store(0);
    slots[i].state.store(ACTIVE);
    return i;
  }
  return -1;  // too many saves at once: this one's files go at the next open after a signal
}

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
  const std::string pattern = (fs::absolute(fs::temp_directory_path()) /
                               (std::string(NAME_PREFIX) + std::to_string(getpid()) + "-XXXXXX"))
                                  .string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const EndingSignalsHeld held;
  if (mkdtemp(buffer.data()) == nullptr) {
    throw KuzuError("could not create a staging directory under " + pattern);
  }
  path_ = buffer.data();
  slot_ = claim_slot(path_.string());
}

StagingDir::~StagingDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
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
    const pid_t pid = owner_pid(it->path().filename().string());
    if (pid <= 0 || pid == getpid()) continue;
    // Alive, or not ours to judge.
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid()) {
      continue;
    }
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace ostrel::storage::kuzu
