#include "ostrel/catalog/models/sequence_integer.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ostrel::catalog {

std::optional<SequenceInteger> SequenceInteger::parse(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > MAX_DIGITS) return std::nullopt;
  __int128 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  SequenceInteger out;
  out.value_ = negative ? -value : value;
  return out;
}

std::string SequenceInteger::to_string() const {
  if (value_ == 0) return "0";
  __int128 rest = value_ < 0 ? -value_ : value_;
  std::string digits;
  while (rest > 0) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  }
  if (value_ < 0) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::optional<std::int64_t> SequenceInteger::as_int64() const {
  if (value_ < std::numeric_limits<std::int64_t>::min() ||
      value_ > std::numeric_limits<std::int64_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value_);
}

namespace {

constexpr const char* NOT_AN_INTEGER = "Input should be a valid integer";

std::optional<SequenceInteger> sequence_integer_of(const Json& value) {
  if (value.is_number_unsigned()) {
    return SequenceInteger::parse(std::to_string(value.get<std::uint64_t>()));
  }
  if (value.is_number_integer()) return SequenceInteger(value.get<std::int64_t>());
  if (value.is_string()) return SequenceInteger::parse(value.get_ref<const std::string&>());
  return std::nullopt;  // floats have already lost digits
}

void fail_not_integer(detail::FieldReader& r, std::string_view k) {
  r.fail(FieldError{.field = std::string(k),
                    .message = NOT_AN_INTEGER,
                    .type = "int_type",
                    .location = {std::string(k)}});
}

}  // namespace

void read_value(detail::FieldReader& r, std::string_view k, SequenceInteger& out, bool required) {
  const Json* value = r.raw(k, required);
  if (value == nullptr) return;
  if (auto n = sequence_integer_of(*value)) {
    out = *n;
  } else {
    fail_not_integer(r, k);
  }
}

void read_value(detail::FieldReader& r, std::string_view k, std::optional<SequenceInteger>& out,
                bool required) {
  const Json* value = r.raw(k, required);
  if (value == nullptr) return;
  if (value->is_null()) {
    out.reset();
  } else if (auto n = sequence_integer_of(*value)) {
    out = *n;
  } else {
    fail_not_integer(r, k);
  }
}

Json dump_value(const SequenceInteger& v) {
  if (auto n = v.as_int64()) return *n;
  return v.to_string();
}

Json dump_value(const std::optional<SequenceInteger>& v) {
  return v ? dump_value(*v) : Json(nullptr);
}

}  // namespace ostrel::catalog
