/*
 * Each record passes through sink_it_, which compares the clock with rollover_at_, rotates first
 * when that moment has come, then formats, writes and flushes the record. Rotation closes the
 * file, gives it its dated name, prunes old dated files, reopens the plain name and sets the next
 * rollover. file_ is null between closing and reopening, which is why the write and flush paths
 * test it before use. The members have no lock of their own: spdlog's base_sink holds its mutex
 * while it calls sink_it_ and flush_.
 */
#include "ostrel/util/logging/midnight_file_sink.hpp"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace ostrel::logging {
namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {

std::string local_date(system_clock::time_point t) {
  const std::time_t seconds = system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The 11 is the dot plus ten date characters, so for "ostrel.log" a match has 21. Only the shape
// is tested: "2001-99-99" would pass as a date.
bool is_dated_name(const std::string& name, const std::string& base) {
  // "<base>.YYYY-MM-DD"
  if (name.size() != base.size() + 11 || name.compare(0, base.size() + 1, base + ".") != 0) {
    return false;
  }
  const std::string date = name.substr(base.size() + 1);
  for (std::size_t i = 0; i < date.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? date[i] != '-' : (date[i] < '0' || date[i] > '9')) return false;
  }
  return true;
}

}  // namespace

system_clock::time_point MidnightFileSink::next_midnight(system_clock::time_point t) {
  const std::time_t seconds = system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  // mktime normalizes an overflowing day, so 31 January becomes day 32 and comes out as 1
  // February. A time exactly at midnight yields the following midnight.
  local.tm_mday += 1;
  // -1 has mktime work out whether summer time applies at the new midnight, instead of keeping the
  // flag that held at `t`.
  local.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&local));
}

MidnightFileSink::MidnightFileSink(fs::path path, int backup_count, WallClock clock)
    : path_(std::move(path)),
      backup_count_(backup_count),
      clock_(clock ? std::move(clock) : WallClock([] { return system_clock::now(); })) {
  // The change time must be read before open(), which creates a missing file and so would hide
  // that it is new. An error of another kind also falls back to the clock.
  std::error_code missing;
  const auto changed = fs::last_write_time(path_, missing);
  const system_clock::time_point since = missing
                                             ? clock_()
                                             : std::chrono::time_point_cast<system_clock::duration>(
                                                   std::chrono::file_clock::to_sys(changed));
  open();
  // For a file last changed on an earlier day this moment has already passed, so the first record
  // rotates it.
  rollover_at_ = next_midnight(since);
}

MidnightFileSink::~MidnightFileSink() {
  if (file_ != nullptr) std::fclose(file_);
}

void MidnightFileSink::open() {
  file_ = std::fopen(path_.c_str(), "ab");
  if (file_ == nullptr) {
    throw fs::filesystem_error("cannot open log file", path_,
                               std::error_code(errno, std::generic_category()));
  }
}

void MidnightFileSink::rotate(system_clock::time_point now) {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  // The closed file covers the day before the rotation time.
  const std::string date = local_date(rollover_at_ - std::chrono::hours(24));
  fs::path dated = path_;
  dated += "." + date;
  std::error_code ignored;
  fs::remove(dated, ignored);
  fs::rename(path_, dated);
  remove_old_backups();
  open();
  // Counting from `now`, not from the old rollover, makes one rotation cover several quiet days.
  rollover_at_ = next_midnight(now);
}

void MidnightFileSink::remove_old_backups() {
  const std::string base = path_.filename().string();
  std::vector<fs::path> dated;
  for (const auto& entry : fs::directory_iterator(path_.parent_path())) {
    if (is_dated_name(entry.path().filename().string(), base)) dated.push_back(entry.path());
  }
  if (static_cast<int>(dated.size()) <= backup_count_) return;
  std::sort(dated.begin(), dated.end());  // dates sort as text
  // With 31 dated files and a count of 30, only i = 0 satisfies i + 30 < 31, so just the oldest
  // goes.
  for (std::size_t i = 0; i + backup_count_ < dated.size(); ++i) fs::remove(dated[i]);
}

void MidnightFileSink::sink_it_(const spdlog::details::log_msg& msg) {
  // A failing file loses this record only; logging goes on.
  try {
    const auto now = clock_();
    // A record stamped exactly at midnight belongs to the new day, hence >=.
    if (now >= rollover_at_) rotate(now);
    if (file_ == nullptr) open();
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // Flushing after each record hands it to the system at once, and brings a write error to light
    // while its record is still at hand.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_)) {
      throw fs::filesystem_error("cannot write log file", path_,
                                 std::error_code(errno, std::generic_category()));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "--- Logging error ---\n%s\n", error.what());
  }
}

void MidnightFileSink::flush_() {
  if (file_ != nullptr) std::fflush(file_);
}

}  // namespace ostrel::logging
