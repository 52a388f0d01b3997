#include "ostrel/lineage/models/field_reader.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace ostrel::lineage::detail {
namespace {

constexpr const char* NOT_A_TEXT = "Input should be a valid string";
constexpr const char* NOT_AN_INTEGER = "Input should be a valid integer";
constexpr const char* NOT_A_BOOLEAN = "Input should be a valid boolean";

// A JSON integer, or a float without fraction, that fits an int.
std::optional<int> as_int(const Json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      auto n = value.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(n);
    }
    auto n = value.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(n);
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::trunc(d) != d || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(d);
  }
  return std::nullopt;
}

}  // namespace

FieldReader::FieldReader(std::string record, const Json& input)
    : record_(std::move(record)), input_(input) {
  if (!input_.is_object()) fail("", "Input should be a valid dictionary or instance of " + record_);
}

bool FieldReader::has(std::string_view key) const {
  return input_.is_object() && input_.contains(key);
}

const Json* FieldReader::find(std::string_view key, bool required) {
  if (!input_.is_object()) return nullptr;
  auto it = input_.find(key);
  if (it == input_.end()) {
    if (required) fail(std::string(key), "Field required");
    return nullptr;
  }
  return &*it;
}

void FieldReader::text(std::string_view key, std::string& out, bool required) {
  const Json* value = find(key, required);
  if (value == nullptr) return;
  if (!value->is_string()) return fail(std::string(key), NOT_A_TEXT);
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
    fail(std::string(key), NOT_A_TEXT);
  }
}

void FieldReader::number(std::string_view key, double& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (!value->is_number()) return fail(std::string(key), "Input should be a valid number");
  out = value->get<double>();
}

void FieldReader::integer(std::string_view key, int& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  auto n = as_int(*value);
  if (!n) return fail(std::string(key), NOT_AN_INTEGER);
  out = *n;
}

void FieldReader::integer(std::string_view key, std::optional<int>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
    return;
  }
  auto n = as_int(*value);
  if (!n) return fail(std::string(key), NOT_AN_INTEGER);
  out = *n;
}

void FieldReader::boolean(std::string_view key, bool& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (!value->is_boolean()) return fail(std::string(key), NOT_A_BOOLEAN);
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
    fail(std::string(key), NOT_A_BOOLEAN);
  }
}

void FieldReader::object(std::string_view key, Json& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (!value->is_object()) return fail(std::string(key), "Input should be a valid dictionary");
  out = *value;
}

void FieldReader::text_list(std::string_view key, std::vector<std::string>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (!value->is_array()) return fail(std::string(key), "Input should be a valid list");
  std::vector<std::string> read;
  for (std::size_t i = 0; i < value->size(); ++i) {
    const Json& item = (*value)[i];
    if (!item.is_string()) {
      fail(std::string(key) + "." + std::to_string(i), NOT_A_TEXT);
      continue;
    }
    read.push_back(item.get<std::string>());
  }
  out = std::move(read);
}

void FieldReader::timestamp(std::string_view key, timeutil::TimePoint& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  std::optional<timeutil::TimePoint> parsed;
  if (value->is_string()) parsed = timeutil::parse_isoformat(value->get_ref<const std::string&>());
  if (!parsed) return fail(std::string(key), "Input should be a valid datetime");
  out = *parsed;
}

void FieldReader::four_integers(std::string_view key, std::optional<std::array<int, 4>>& out) {
  const Json* value = find(key, false);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
    return;
  }
  std::array<int, 4> read{};
  bool ok = value->is_array() && value->size() == read.size();
  for (std::size_t i = 0; ok && i < read.size(); ++i) {
    auto n = as_int((*value)[i]);
    ok = n.has_value();
    if (ok) read[i] = *n;
  }
  if (!ok) return fail(std::string(key), "Input should be a list of four integers");
  out = read;
}

void FieldReader::fail(std::string field, std::string message) {
  errors_.push_back({std::move(field), std::move(message)});
}

void FieldReader::nest(const std::string& prefix, const ValidationError& error) {
  for (const auto& inner : error.errors()) {
    fail(inner.field.empty() ? prefix : prefix + "." + inner.field, inner.message);
  }
}

void FieldReader::finish() const {
  if (!errors_.empty()) throw ValidationError(record_, errors_);
}

}  // namespace ostrel::lineage::detail
