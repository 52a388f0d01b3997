/*
 * Produces Python's float text and rounding from std::to_chars and std::from_chars. float_repr
 * takes the shortest digits and the exponent apart and lays them out again; py_round writes the
 * value with a fixed number of places and reads that text back.
 */
#include "ostrel/util/pyfloat.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ostrel {

std::string float_repr(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  // Shortest round-trip digits in the form "d.ddde±x"; lay them out as Python does.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  const bool negative = text.front() == '-';
  std::string digits;
  for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // from_chars does not accept a leading plus sign, so it is skipped; a minus stays and makes the
  // exponent negative.
  const std::string_view exponent_text = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  std::string out = negative ? "-" : "";
  // Python's limits for plain notation: 0.0001 (exponent -4) and 1e15 stay plain, while 1e-05 and
  // 1e16 get an exponent.
  if (exponent < -4 || exponent >= 16) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    // The exponent has at least two digits, as in "5e-05".
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  if (exponent < 0) {
    // 0.001234 has digits "1234" and exponent -3, so two zeros follow the point.
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    return out;
  }
  const auto int_digits = static_cast<std::size_t>(exponent) + 1;
  // 100.0 has the single digit "1" and exponent 2: three integer digits are due, so two zeros are
  // added, then ".0".
  if (digits.size() <= int_digits) {
    out += digits + std::string(int_digits - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, int_digits) + "." + digits.substr(int_digits);
  }
  return out;
}

double py_round(double value, int ndigits) {
  if (!std::isfinite(value)) return value;
  // Fixed notation with a precision is exact and breaks exact ties to even, as dtoa does.
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, ndigits);
  // The largest doubles take 309 integer digits, so only a very large ndigits can overflow the
  // buffer; the value then comes back as it was.
  if (written.ec != std::errc()) return value;
  double rounded = value;
  std::from_chars(buffer, written.ptr, rounded);
  return rounded;
}

}  // namespace ostrel
