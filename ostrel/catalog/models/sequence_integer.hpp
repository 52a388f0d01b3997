#pragma once
// A whole number of up to 28 decimal digits, as database sequences allow. JSON integers fill the
// 64-bit range; larger values travel as their digit text, which is kept exactly and never rounded.
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/catalog/models/record_fields.hpp"

namespace ostrel::catalog {

class SequenceInteger {
 public:
  static constexpr int MAX_DIGITS = 28;

  SequenceInteger() = default;
  SequenceInteger(std::int64_t value) : value_(value) {}  // NOLINT: plain numbers convert

  // None for text that is not an optionally signed run of at most 28 digits.
  static std::optional<SequenceInteger> parse(std::string_view text);
  std::string to_string() const;
  // The 64-bit value when it fits.
  std::optional<std::int64_t> as_int64() const;

  friend bool operator==(const SequenceInteger&, const SequenceInteger&) = default;

 private:
  __int128 value_ = 0;
};

// Found by argument lookup from the record framework.
void read_value(detail::FieldReader& r, std::string_view k, SequenceInteger& out, bool required);
void read_value(detail::FieldReader& r, std::string_view k, std::optional<SequenceInteger>& out,
                bool required);
Json dump_value(const SequenceInteger& v);
Json dump_value(const std::optional<SequenceInteger>& v);

}  // namespace ostrel::catalog
