#pragma once
// One writer per store file in the process: a connection takes its file's writer lock when it
// prepares its first write (or BEGIN) and keeps it until it closes. Requests of this process then
// wait for each other's writes in turn instead of meeting SQLite's busy timeout, which stays for
// other processes; reads take no lock.
#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <string>

namespace ostrel::storage {

// The longest wait for the writer lock; past it the write goes on to SQLite's own busy wait, so
// a stuck writer can delay others but never hold them for good.
inline constexpr std::chrono::seconds WRITER_WAIT{60};

void join_store_writer(SQLite::Database& db, const std::string& db_path);

}  // namespace ostrel::storage
