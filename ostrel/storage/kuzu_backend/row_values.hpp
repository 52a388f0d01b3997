#pragma once
// Reading typed values out of query rows. A missing required column is a MissingKey; a stored
// value of the wrong kind fails the conversion.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/storage/kuzu_backend/handles.hpp"

namespace ostrel::storage::kuzu {

const Json& required(const Row& row, const std::string& column);
// Text of a required column; a null reads as empty text.
std::string required_text(const Row& row, const std::string& column);
// Absent, null and empty all read as empty text.
std::string optional_text(const Row& row, const std::string& column);
std::string text_or_empty(const Json& value);
// A number, or a text holding one.
double as_double(const Json& value);
std::int64_t as_int(const Json& value);
// A stored offset into a text; null reads as none.
std::optional<int> optional_position(const Json& value);
// Stored JSON text; null or empty reads as {}.
Json json_or_empty_object(const Json& value);

}  // namespace ostrel::storage::kuzu
