#pragma once
// Integer texts read as numbers inside a parse or a generation, failing with sqlkit's errors.
#include <stdexcept>
#include <string>
#include <string_view>

#include "sqlkit/tokens/errors.hpp"

namespace sqlkit {

// The value of a decimal integer text, as std::stoll reads it. A text that is no number, or one
// outside 64 bits (which the reference still computes with), raises ValueError.
inline long long int_from_text(std::string_view text) {
  try {
    return std::stoll(std::string(text));
  } catch (const std::logic_error&) {
    throw ValueError("invalid literal for int() with base 10: '" + std::string(text) + "'");
  }
}

}  // namespace sqlkit
