#pragma once
// What the SQLite stores of ostrel.db share: a connection per operation, opened with the busy
// wait already set, bound optional values, and a clock tests can set.
#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <optional>
#include <string>

#include "ostrel/util/time.hpp"

namespace ostrel::storage {

// A statement that meets another connection's lock waits this long before it fails as busy.
inline constexpr int BUSY_TIMEOUT_MS = 5000;

using StoreClock = std::function<timeutil::TimePoint()>;

// Creates an empty database file readable by its owner alone, unless the file exists: the
// stores hold password hashes, encrypted credentials and grants.
void create_private_database_file(const std::string& db_path);

// The file is made private first (above). The busy wait is set as the file opens, before any pragma
// runs, so even a first switch to WAL under load waits instead of failing.
SQLite::Database open_store_connection(const std::string& db_path);

void bind_optional(SQLite::Statement& statement, int index,
                   const std::optional<std::string>& value);

// Null or the column's text.
std::optional<std::string> optional_text(const SQLite::Column& column);

}  // namespace ostrel::storage
