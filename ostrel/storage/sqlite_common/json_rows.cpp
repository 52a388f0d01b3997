/*
 * Carries values between JSON and SQLite: bind_json turns a JSON value into a statement parameter,
 * and row_to_object turns a result row back into an object. value_or fills in keys a caller left
 * out before binding. A column that holds JSON as text comes back from row_to_object as a plain
 * string, and decode_json_column is the separate step that parses it.
 */
#include "ostrel/storage/sqlite_common/json_rows.hpp"

#include <cstdint>
#include <limits>

#include "ostrel/util/errors.hpp"

namespace ostrel::storage {

SQLite::Database open_with_pragmas(const std::string& db_path,
                                   std::initializer_list<const char*> pragmas) {
  SQLite::Database db = open_store_connection(db_path);
  for (const char* pragma : pragmas) db.exec(pragma);
  return db;
}

void bind_json(SQLite::Statement& statement, int index, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      statement.bind(index);
      return;
    case Json::value_t::boolean:
      statement.bind(index, value.get<bool>() ? 1 : 0);
      return;
    case Json::value_t::number_integer:
      statement.bind(index, value.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned: {
      const auto number = value.get<std::uint64_t>();
      // SQLite integers are signed 64-bit: 9223372036854775807 still binds, while one more would
      // turn negative in the cast below.
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw InvalidValue("Python int too large to convert to SQLite INTEGER");
      }
      statement.bind(index, static_cast<std::int64_t>(number));
      return;
    }
    case Json::value_t::number_float:
      statement.bind(index, value.get<double>());
      return;
    case Json::value_t::string:
      statement.bind(index, value.get_ref<const std::string&>());
      return;
    case Json::value_t::array:
    case Json::value_t::object:
    case Json::value_t::binary:
      break;
  }
  // Just the three refused kinds get here. A list at index 7 gives "Error binding parameter 7:
  // type 'list' is not supported".
  const char* kind = value.is_array() ? "list" : value.is_object() ? "dict" : "bytes";
  throw WrongType("Error binding parameter " + std::to_string(index) + ": type '" + kind +
                  "' is not supported");
}

Json row_to_object(const SQLite::Statement& row) {
  Json record = Json::object();
  for (int i = 0; i < row.getColumnCount(); ++i) {
    const SQLite::Column column = row.getColumn(i);
    Json& slot = record[column.getName()];
    // The type of the stored value decides, not the column's declared type. A blob falls through
    // to the string branch.
    if (column.isInteger()) {
      slot = column.getInt64();
    } else if (column.isFloat()) {
      slot = column.getDouble();
    } else if (column.isNull()) {
      slot = nullptr;
    } else {
      slot = column.getString();
    }
  }
  return record;
}

Json decode_json_column(const Json& stored, std::string_view fallback) {
  std::string text;
  if (stored.is_string()) text = stored.get<std::string>();
  // A stored value that is not a string, a number included, also ends here. The fallback is parsed
  // like stored text, so it must itself be valid JSON.
  if (text.empty()) text = std::string(fallback);
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& error) {
    throw InvalidValue(std::string("invalid JSON in a stored column: ") + error.what());
  }
}

Json value_or(const Json& data, std::string_view key, const Json& fallback) {
  const auto found = data.find(std::string(key));
  return found == data.end() ? fallback : *found;
}

}  // namespace ostrel::storage
