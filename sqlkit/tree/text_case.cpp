/*
 * Folds capitals byte by byte, decoding two-byte sequences, mapping them through lower and
 * encoding the result again with put. Folding never changes the length in bytes.
 */
#include "sqlkit/tree/text_case.hpp"

#include <cstdint>

namespace sqlkit::detail {
namespace {

char32_t lower(char32_t c) {
  // U+00D7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;
  // Here capitals have odd code points, unlike in the ranges on either side.
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if ((c == 0x179 || c == 0x17B || c == 0x17D)) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// Every folded character stays below U+0800: two bytes.
void put(std::string& out, char32_t c) {
  out.push_back(static_cast<char>(0xC0 | (c >> 6)));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

}  // namespace

std::string fold_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : static_cast<char>(b));
      continue;
    }
    // Only two-byte sequences hold the capitals folded here.
    if ((b & 0xE0) == 0xC0 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // The bytes C3 89 decode to U+00C9, which lower turns into U+00E9, written back as C3 A9.
      char32_t c = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      char32_t l = lower(c);
      if (l != c) {
        put(out, l);
        ++i;
        continue;
      }
    }
    // Bytes of longer or malformed sequences pass through one at a time, as does an unchanged
    // two-byte character.
    out.push_back(static_cast<char>(b));
  }
  return out;
}

}  // namespace sqlkit::detail
