#pragma once
// Rows and values of the stores whose records are open JSON objects: values bind the way
// Python's sqlite3 binds them, rows read back keyed by column name in the table's order.
#include <SQLiteCpp/SQLiteCpp.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

struct StoreOptions {
  StoreClock clock = timeutil::utc_now;
};

// A connection with the store's own pragmas run in order; the busy wait is set at opening.
SQLite::Database open_with_pragmas(const std::string& db_path,
                                   std::initializer_list<const char*> pragmas);

// Null, booleans (1/0), integers, reals and texts bind; a list or an object is refused with
// WrongType naming the 1-based parameter, as sqlite3 refuses them.
void bind_json(SQLite::Statement& statement, int index, const Json& value);

// One entry per result column, in column order: null, integer, real or text.
Json row_to_object(const SQLite::Statement& row);

// The column's JSON text decoded; null or empty text decodes `fallback` instead. Bad JSON
// raises InvalidValue.
Json decode_json_column(const Json& stored, std::string_view fallback);

// A copy of the value of `key` in `data`, or `fallback` when the key is absent (a present null
// stays).
Json value_or(const Json& data, std::string_view key, const Json& fallback);

}  // namespace ostrel::storage
