#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace sqlkit::tokens_detail {

// Character classes as the reference's str methods see them. Text is UTF-8; a malformed byte
// counts as one character of its own.

inline constexpr std::array<bool, 128> kAsciiSpace = [] {
  std::array<bool, 128> space{};
  for (unsigned char c : {'\t', '\n', '\v', '\f', '\r', ' '}) space[c] = true;
  for (unsigned char c = 0x1C; c <= 0x1F; ++c) space[c] = true;
  return space;
}();

inline size_t code_point_length(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (b >= 0xF0 && b < 0xF8) {
    n = 4;
  } else if (b >= 0xE0) {
    n = b < 0xF0 ? 3 : 1;
  } else if (b >= 0xC0) {
    n = 2;
  }
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

inline size_t code_point_count(std::string_view s) {
  // Each byte of an ASCII prefix is a character: skip it eight bytes at a time.
  size_t i = 0;
  for (uint64_t word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  size_t count = i;
  for (; i < s.size(); i += code_point_length(s, i)) ++count;
  return count;
}

// Byte offset of the `n`-th character (the size when there are fewer).
inline size_t offset_of_code_point(std::string_view s, size_t n) {
  size_t i = 0;
  for (; i < s.size() && n; --n) i += code_point_length(s, i);
  return i;
}

inline char32_t decode_at(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const size_t n = code_point_length(s, i);
  if (n == 1) return b;
  char32_t cp = b & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

inline bool is_unicode_space(char32_t cp) {
  return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
         cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

inline bool is_space_at(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return kAsciiSpace[b];
  return is_unicode_space(decode_at(s, i));
}

inline bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters and digits for the scan's run-skipping: every non-ASCII character but white space
// counts, which changes nothing since no delimiter or single token is a non-ASCII character.
inline bool is_alnum_like(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return is_ascii_alnum(b);
  return !is_unicode_space(decode_at(s, i));
}

// A character that may start an identifier (str.isidentifier of one character): ASCII letters
// and "_", and non-ASCII letters, approximated as anything outside the symbol and punctuation
// blocks.
inline bool is_identifier_char(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return b == '_' || (is_ascii_alnum(b) && !(b >= '0' && b <= '9'));
  const char32_t cp = decode_at(s, i);
  if (cp < 0x80) return false;
  if (cp <= 0xBF) return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
  if (cp == 0xD7 || cp == 0xF7) return false;
  if (cp >= 0x2000 && cp <= 0x2BFF) return false;
  if (cp >= 0x3000 && cp <= 0x303F) return false;
  if (cp >= 0xFF00 && cp <= 0xFF0F) return false;
  return true;
}

// Upper case for keyword lookups, where only an ASCII result can match: ASCII letters, plus
// the few other characters whose upper case is ASCII (dotless i, long s, sharp s, ligatures).
inline std::string upper_for_lookup(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = code_point_length(s, i);
    const char32_t cp = decode_at(s, i);
    const char* mapped = nullptr;
    switch (cp) {
      case 0xDF:
        mapped = "SS";
        break;
      case 0x131:
        mapped = "I";
        break;
      case 0x17F:
        mapped = "S";
        break;
      case 0xFB00:
        mapped = "FF";
        break;
      case 0xFB01:
        mapped = "FI";
        break;
      case 0xFB02:
        mapped = "FL";
        break;
      case 0xFB03:
        mapped = "FFI";
        break;
      case 0xFB04:
        mapped = "FFL";
        break;
      case 0xFB05:
      case 0xFB06:
        mapped = "ST";
        break;
      default:
        break;
    }
    if (mapped) {
      out += mapped;
    } else if (n == 1 && s[i] >= 'a' && s[i] <= 'z') {
      out += static_cast<char>(s[i] - 32);
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace sqlkit::tokens_detail
