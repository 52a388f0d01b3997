#include "ostrel/storage/sqlite_common/store_writer.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace ostrel::storage {
namespace {

std::recursive_timed_mutex& writer_of(const std::string& db_path) {
  static std::mutex guard;
  static std::map<std::string, std::unique_ptr<std::recursive_timed_mutex>> writers;
  std::error_code ignored;
  const std::string key = std::filesystem::weakly_canonical(db_path, ignored).string();
  std::lock_guard lock(guard);
  auto& writer = writers[key.empty() ? db_path : key];
  if (!writer) writer = std::make_unique<std::recursive_timed_mutex>();
  return *writer;
}

// What one connection holds: its file's writer, once it has started to write.
struct WriterClaim {
  std::recursive_timed_mutex* writer;
  bool holding = false;
};

bool is_write(int action, const char* detail, const char* value) {
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
      return true;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return detail != nullptr && sqlite3_stricmp(detail, "BEGIN") == 0;
    case SQLITE_PRAGMA:
      // A pragma given a value may write (journal_mode=WAL); a bare one only reads.
      return value != nullptr;
    default:
      return false;
  }
}

int claim_on_write(void* data, int action, const char* detail, const char* value, const char*,
                   const char*) {
  auto* claim = static_cast<WriterClaim*>(data);
  if (!claim->holding && is_write(action, detail, value)) {
    claim->holding = claim->writer->try_lock_for(WRITER_WAIT);
  }
  return SQLITE_OK;
}

// Runs as the connection closes, after SQLite has released its own locks.
void release_claim(void* data) {
  auto* claim = static_cast<WriterClaim*>(data);
  if (claim->holding) claim->writer->unlock();
  delete claim;
}

void no_op(sqlite3_context*, int, sqlite3_value**) {}

}  // namespace

void join_store_writer(SQLite::Database& db, const std::string& db_path) {
  auto* claim = new WriterClaim{.writer = &writer_of(db_path)};
  sqlite3* handle = db.getHandle();
  // A function's destructor is SQLite's one hook on closing a connection.
  if (sqlite3_create_function_v2(handle, "ostrel_store_writer", 0, SQLITE_UTF8, claim, no_op,
                                 nullptr, nullptr, release_claim) != SQLITE_OK) {
    return;  // SQLite has already called release_claim
  }
  sqlite3_set_authorizer(handle, claim_on_write, claim);
}

}  // namespace ostrel::storage
