/*
 * Converts the JSON values of query rows to C++ types; the text helpers turn null or any other
 * non-text value into empty text, while the number helpers throw.
 */
#include "ostrel/storage/kuzu_backend/row_values.hpp"

#include <limits>

#include "ostrel/util/errors.hpp"

namespace ostrel::storage::kuzu {

// The reference points into the row, so it must not outlive it.
const Json& required(const Row& row, const std::string& column) {
  const auto found = row.find(column);
  if (found == row.end()) throw MissingKey("'" + column + "'");
  return *found;
}

std::string text_or_empty(const Json& value) {
  return value.is_string() ? value.get<std::string>() : std::string();
}

std::string required_text(const Row& row, const std::string& column) {
  return text_or_empty(required(row, column));
}

std::string optional_text(const Row& row, const std::string& column) {
  const auto found = row.find(column);
  return found == row.end() ? std::string() : text_or_empty(*found);
}

double as_double(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    std::size_t used = 0;
    const double number = std::stod(text, &used);
    // std::stod stops at the first character it cannot use: "1.5x" gives 1.5 with 3 of 4
    // characters read, and is refused here.
    if (used != text.size())
      throw InvalidValue("could not convert string to float: '" + text + "'");
    return number;
  }
  throw WrongType("a number was expected");
}

std::int64_t as_int(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  throw WrongType("an integer was expected");
}

std::optional<int> optional_position(const Json& value) {
  if (value.is_null()) return std::nullopt;
  const std::int64_t position = as_int(value);
  // Checked before the cast, since 2147483648, for example, does not fit a 32-bit int.
  if (position < std::numeric_limits<int>::min() || position > std::numeric_limits<int>::max()) {
    throw WrongType("a text offset was expected");
  }
  return static_cast<int>(position);
}

// Null and empty text give {}; text that is not valid JSON makes parse throw.
Json json_or_empty_object(const Json& value) {
  const std::string text = text_or_empty(value);
  return Json::parse(text.empty() ? std::string("{}") : text);
}

}  // namespace ostrel::storage::kuzu
