/*
 * Changes and tests letter case in UTF-8 text with ICU. Pure ASCII text is mapped byte by byte,
 * and other text makes a round trip through ICU's UTF-16 strings. The case tests instead walk the
 * text one code point at a time and stop at the first match.
 */
#include "sqlkit/dialect_settings/unicode_case.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace sqlkit::unicode {
namespace {

// Without the cast, a byte such as 0xC3 would be negative where char is signed and would pass as
// ASCII.
bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Unicode's Lowercase / Uppercase properties, which Python's islower / isupper test.
template <UProperty property>
bool has_property(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    if (u_hasBinaryProperty(static_cast<UChar32>(next_code_point(text, offset)), property)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The offset must be below text.size(), since U8_NEXT reads a byte before it checks the length. It
// moves past at least one byte, so loops end even on invalid input: "é" (C3 A9) advances by 2.
char32_t next_code_point(std::string_view text, std::size_t& offset) {
  UChar32 cp = 0;
  auto length = static_cast<int32_t>(text.size());
  auto i = static_cast<int32_t>(offset);
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, length, cp);
  offset = static_cast<std::size_t>(i);
  return cp < 0 ? U'\uFFFD' : static_cast<char32_t>(cp);
}

std::string lower(std::string_view text) {
  std::string out(text);
  if (is_ascii(text)) {
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
  }
  // toUTF8String appends, so the copied input must go first. The root locale keeps the result the
  // same whatever the process locale is.
  out.clear();
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string upper(std::string_view text) {
  std::string out(text);
  if (is_ascii(text)) {
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
  }
  out.clear();
  // Full mapping can change the number of characters: "ß" becomes "SS".
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

bool has_upper(std::string_view text) { return has_property<UCHAR_UPPERCASE>(text); }
bool has_lower(std::string_view text) { return has_property<UCHAR_LOWERCASE>(text); }

bool is_word_char(char32_t cp) {
  if (cp == U'_') return true;
  auto c = static_cast<UChar32>(cp);
  // The numeric test admits characters that are not letters, such as "7" and "½".
  return u_isalpha(c) || u_getNumericValue(c) != U_NO_NUMERIC_VALUE;
}

}  // namespace sqlkit::unicode
