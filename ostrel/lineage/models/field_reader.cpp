/*
 * Reads typed fields out of one JSON object and gathers the failures instead of stopping at the
 * first. Typed readers look their key up through find, check the JSON kind, then either assign the
 * output or record a failure through fail_at. A failed read does not throw by itself, so a caller
 * must call finish() after the last read and before it uses the values. Overloads for optional
 * outputs accept null and clear the output; the plain ones treat null as a wrong type.
 */
#include "ostrel/lineage/models/field_reader.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace ostrel::lineage::detail {
namespace {

constexpr const char* NOT_A_TEXT = "Input should be a valid string";
constexpr const char* NOT_AN_INTEGER = "Input should be a valid integer";
constexpr const char* NOT_A_NUMBER = "Input should be a valid number";
constexpr const char* NOT_A_BOOLEAN = "Input should be a valid boolean";
constexpr const char* NOT_A_DATETIME = "Input should be a valid datetime";

// Joins the steps with dots, list positions as decimal numbers from 0: {"nodes", 3, "name"} gives
// "nodes.3.name". An empty location gives empty text, which stands for the record as a whole.
std::string dotted(const FieldLocation& location) {
  std::string out;
  for (const auto& step : location) {
    if (!out.empty()) out += '.';
    if (const auto* key = std::get_if<std::string>(&step)) {
      out += *key;
    } else {
      out += std::to_string(std::get<std::size_t>(step));
    }
  }
  return out;
}

// Passes an empty input on, so it can wrap as_integer directly. The bounds are compared in 64 bits
// before the cast: 2147483648 comes back empty instead of changing its value.
std::optional<int> narrow(std::optional<std::int64_t> n) {
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*n);
}

}  // namespace

// Only a reference to the input is kept, so the JSON value must outlive the reader. Input that is
// no object is recorded here, not thrown; finish() reports it.
FieldReader::FieldReader(std::string record, const Json& input, FieldReaderOptions options)
    : record_(std::move(record)), input_(input), options_(options) {
  if (!input_.is_object()) {
    fail_at({}, "model_type", "Input should be a valid dictionary or instance of " + record_);
  }
}

bool FieldReader::has(std::string_view key) const {
  return input_.is_object() && input_.contains(key);
}

const Json* FieldReader::find(std::string_view key, bool required) {
  // The constructor has already recorded this case. Returning before the required test keeps one
  // wrong input from also yielding a "missing" failure for each required field.
  if (!input_.is_object()) return nullptr;
  auto it = input_.find(key);
  if (it == input_.end()) {
    if (required) fail_at({std::string(key)}, "missing", "Field required");
    return nullptr;
  }
  // Points into the input, so it holds only while that value lives unchanged. A key present with
  // null is found and returned; callers decide what null means.
  return &*it;
}

// A JSON integer that fits 64 bits; a float without fraction too unless scalars are strict.
std::optional<std::int64_t> FieldReader::as_integer(const Json& value) const {
  // Must come before the signed test, which also accepts unsigned values: there a number above the
  // signed 64-bit maximum would be converted to a different one. Booleans and texts match no
  // branch and come back empty.
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float() && !options_.strict_scalars) {
    double d = value.get<double>();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// On absence or failure `out` is not touched. Null counts as present, so it is a "string_type"
// failure here even when the field is not required.
void FieldReader::text(std::string_view key, std::string& out, bool required) {
  const Json* value = find(key, required);
  if (value == nullptr) return;
  if (!value->is_string()) return fail_at({std::string(key)}, "string_type", NOT_A_TEXT);
  out = value->get<std::string>();
}

void FieldReader::text(std::string_view key, std::optional<std::string>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
  } else if (value->is_string()) {
    out = value->get<std::string>();
  } else {
    fail_at({std::string(key)}, "string_type", NOT_A_TEXT);
  }
}

// Whole JSON numbers are accepted too, so 1 reads as 1.0; a number written as text is not.
void FieldReader::number(std::string_view key, double& out, bool required) {
  const Json* value = find(key, required);
  if (value == nullptr) return;
  if (!value->is_number()) return fail_at({std::string(key)}, "float_type", NOT_A_NUMBER);
  out = value->get<double>();
}

void FieldReader::number(std::string_view key, std::optional<double>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
  } else if (value->is_number()) {
    out = value->get<double>();
  } else {
    fail_at({std::string(key)}, "float_type", NOT_A_NUMBER);
  }
}

// A value too large for int is reported with the same "int_type" failure as a value of the wrong
// kind.
void FieldReader::integer(std::string_view key, int& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  auto n = narrow(as_integer(*value));
  if (!n) return fail_at({std::string(key)}, "int_type", NOT_AN_INTEGER);
  out = *n;
}

void FieldReader::integer(std::string_view key, std::optional<int>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
    return;
  }
  auto n = narrow(as_integer(*value));
  if (!n) return fail_at({std::string(key)}, "int_type", NOT_AN_INTEGER);
  out = *n;
}

void FieldReader::integer(std::string_view key, std::int64_t& out, bool required) {
  const Json* value = find(key, required);
  if (value == nullptr) return;
  auto n = as_integer(*value);
  if (!n) return fail_at({std::string(key)}, "int_type", NOT_AN_INTEGER);
  out = *n;
}

void FieldReader::integer(std::string_view key, std::optional<std::int64_t>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
    return;
  }
  auto n = as_integer(*value);
  if (!n) return fail_at({std::string(key)}, "int_type", NOT_AN_INTEGER);
  out = *n;
}

// Only true and false pass; 0, 1 and "true" are failures.
void FieldReader::boolean(std::string_view key, bool& out, bool required) {
  const Json* value = find(key, required);
  if (value == nullptr) return;
  if (!value->is_boolean()) return fail_at({std::string(key)}, "bool_type", NOT_A_BOOLEAN);
  out = value->get<bool>();
}

void FieldReader::boolean(std::string_view key, std::optional<bool>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
  } else if (value->is_boolean()) {
    out = value->get<bool>();
  } else {
    fail_at({std::string(key)}, "bool_type", NOT_A_BOOLEAN);
  }
}

// Replaces `out` as a whole by a copy; keys it held before are not merged.
void FieldReader::object(std::string_view key, Json& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (!value->is_object()) return fail_at({std::string(key)}, "dict_type", NOT_AN_OBJECT);
  out = *value;
}

void FieldReader::object(std::string_view key, std::optional<Json>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
  } else if (value->is_object()) {
    out = *value;
  } else {
    fail_at({std::string(key)}, "dict_type", NOT_AN_OBJECT);
  }
}

void FieldReader::text_list(std::string_view key, std::vector<std::string>& out, bool required) {
  const Json* value = find(key, required);
  if (value == nullptr) return;
  if (!value->is_array()) return fail_at({std::string(key)}, "list_type", NOT_A_LIST);
  // Collected apart, so `out` keeps its value when the input is no list.
  std::vector<std::string> read;
  for (std::size_t i = 0; i < value->size(); ++i) {
    const Json& item = (*value)[i];
    if (!item.is_string()) {
      fail_at({std::string(key), i}, "string_type", NOT_A_TEXT);
      // Going on after a bad item lets one pass report them all: ["a", 1, "b", null] under "tags"
      // records "tags.1" and "tags.3". The shortened list still reaches `out`, and finish() is
      // what stops its use.
      continue;
    }
    read.push_back(item.get<std::string>());
  }
  out = std::move(read);
}

void FieldReader::text_list(std::string_view key, std::optional<std::vector<std::string>>& out) {
  // Null is dealt with first because the plain overload below would report it as a wrong type.
  if (const Json* value = find(key, false); value != nullptr && value->is_null()) {
    out.reset();
    return;
  }
  // Without this test an absent key would turn an unset `out` into an empty list.
  if (!has(key)) return;
  std::vector<std::string> read;
  text_list(key, read);
  out = std::move(read);
}

void FieldReader::timestamp(std::string_view key, timeutil::TimePoint& out, bool required) {
  const Json* value = find(key, required);
  if (value == nullptr) return;
  std::optional<timeutil::TimePoint> parsed;
  // Text that does not parse and values that are no text both leave `parsed` empty and end in the
  // same failure.
  if (value->is_string()) parsed = timeutil::parse_isoformat(value->get_ref<const std::string&>());
  if (!parsed) return fail_at({std::string(key)}, "datetime_type", NOT_A_DATETIME);
  out = *parsed;
}

void FieldReader::timestamp(std::string_view key, std::optional<timeutil::TimePoint>& out) {
  if (const Json* value = find(key, false); value != nullptr && value->is_null()) {
    out.reset();
    return;
  }
  if (!has(key)) return;
  timeutil::TimePoint read{};
  timestamp(key, read);
  // After a malformed value this stores a default time, but the failure is already recorded, so
  // finish() throws.
  out = read;
}

void FieldReader::four_integers(std::string_view key, std::optional<std::array<int, 4>>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
    return;
  }
  std::array<int, 4> read{};
  // The size test also guards the indexing below. [1, 2, 3] fails at once, and the loop ends at
  // the first item that is no int; either way there is one failure for the key, without an item
  // position.
  bool ok = value->is_array() && value->size() == read.size();
  for (std::size_t i = 0; ok && i < read.size(); ++i) {
    auto n = narrow(as_integer((*value)[i]));
    ok = n.has_value();
    if (ok) read[i] = *n;
  }
  if (!ok) {
    return fail_at({std::string(key)}, "list_type", "Input should be a list of four integers");
  }
  out = read;
}

// Records a failure by field text alone, without location steps; nest() copes with such entries.
void FieldReader::fail(std::string field, std::string message) {
  errors_.push_back({std::move(field), std::move(message)});
}

void FieldReader::fail(FieldError error) { errors_.push_back(std::move(error)); }

void FieldReader::fail_at(FieldLocation location, std::string type, std::string message) {
  // Must run before the push below, which moves the location away.
  std::string field = dotted(location);
  errors_.push_back({std::move(field), std::move(message), std::move(type), std::move(location)});
}

// Re-records each inner failure with its kind and message under the longer path: prefix
// {"children", 2} and inner {"name"} give "children.2.name".
void FieldReader::nest(const FieldLocation& prefix, const ValidationError& error) {
  for (const auto& inner : error.errors()) {
    FieldLocation location = prefix;
    if (!inner.location.empty()) {
      location.insert(location.end(), inner.location.begin(), inner.location.end());
    } else if (!inner.field.empty()) {
      location.emplace_back(inner.field);
    }
    fail_at(std::move(location), inner.type, inner.message);
  }
}

void FieldReader::finish() const {
  if (!errors_.empty()) throw ValidationError(record_, errors_);
}

}  // namespace ostrel::lineage::detail
