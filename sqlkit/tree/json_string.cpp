#include "sqlkit/tree/json_string.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sqlkit {
namespace {

// The escape of each byte that needs one; 0 for bytes copied as they are, 'u' for \u00XX.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> escapes{};
  for (int c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  escapes['\n'] = 'n';
  escapes['\r'] = 'r';
  escapes['\t'] = 't';
  escapes['\b'] = 'b';
  escapes['\f'] = 'f';
  return escapes;
}();

// The bytes each escape adds to the text.
constexpr std::array<uint8_t, 256> kExtra = [] {
  std::array<uint8_t, 256> extra{};
  for (int c = 0; c < 256; ++c) extra[c] = kEscapes[c] == 0 ? 0 : kEscapes[c] == 'u' ? 5 : 1;
  return extra;
}();

// Where the first byte at or after `i` that needs an escape stands (the size when none does):
// sixteen bytes at a time where the processor allows.
size_t next_escape(std::string_view text, size_t i) {
#ifdef __SSE2__
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, last_control), chunk);
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), control);
    if (const int mask = _mm_movemask_epi8(hits))
      return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < text.size() && !kEscapes[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

}  // namespace

size_t json_string_length(std::string_view text) {
  size_t length = text.size() + 2;
  for (size_t i = next_escape(text, 0); i < text.size(); i = next_escape(text, i + 1)) {
    length += kExtra[static_cast<unsigned char>(text[i])];
  }
  return length;
}

char* write_json_string(char* p, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '"';
  for (size_t run = 0; run < text.size();) {
    const size_t i = next_escape(text, run);
    std::memcpy(p, text.data() + run, i - run);
    p += i - run;
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    *p++ = '\\';
    if (kEscapes[c] == 'u') {
      std::memcpy(p, "u00", 3);
      p[3] = kHex[c >> 4];
      p[4] = kHex[c & 15];
      p += 5;
    } else {
      *p++ = kEscapes[c];
    }
    run = i + 1;
  }
  *p++ = '"';
  return p;
}

void append_json_string(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + json_string_length(text));
  write_json_string(out.data() + at, text);
}

}  // namespace sqlkit
